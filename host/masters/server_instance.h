// One instance of any server of a loaded module, made as the host makes it and torn down in
// the host's order. Its handler class decides how: a node of the host's graph, a master, or for
// any other class an activation with a record that starts with the instance and item tables
// (the rest null), kept as long as the instance. At its end the panels the host opened for it
// go first, their destroy notifications before the instance goes; then the instance.
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostapi/lwhandler.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

class LoadedModule;
class MasterInstance;
class MasterService;
class ModuleNode;
class NodeGraph;
class XPanelService;

// A server that would not make an instance; what() says why.
class InstanceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What making and tearing down an instance needs of the host.
struct InstanceServices {
    NodeGraph& nodes;
    MasterService& masters;
    XPanelService& xpanels;
};

// The record of a handler class whose layout the host does not know. Every handler record of
// the interface starts with the instance and item tables; the room after them is more than any
// of them holds, and stays null, which activations leave alone.
struct GenericHandlerRecord {
    LWInstanceFuncs* inst;
    LWItemFuncs* item;
    std::array<void*, 30> rest;
};

class ServerInstance {
public:
    // A master's instance: one of its own, destroyed with this; or the run's one instance
    // (started when first asked for), which the run destroys when it ends.
    enum class Master { Own, Run };

    // Throws InstanceRefused with the server's reason, or the activation's answer.
    ServerInstance(InstanceServices services, const LoadedModule& module,
                   const std::string& handlerClass, const std::string& server,
                   Master master = Master::Own);
    ~ServerInstance();
    ServerInstance(const ServerInstance&) = delete;
    ServerInstance& operator=(const ServerInstance&) = delete;

    LWInstance handle() const;
    const LWInstanceFuncs& funcs() const;
    // Null when the activation left the item table empty.
    const LWItemFuncs* items() const;
    // The host's node, for "NodeHandler" servers.
    ModuleNode* node() const;
    // The master, for "MasterHandler" servers.
    MasterInstance* master() const;

    // A panel the host opened for this instance: destroyed before the instance goes, unless
    // it is gone by then.
    void keepPanel(LWXPanelID panel);

    // The life of the instance by its handler class (server_instance.cpp).
    class Life;

private:
    XPanelService& m_xpanels;
    std::vector<LWXPanelID> m_panels;
    std::unique_ptr<Life> m_life;
};

} // namespace quarn::host
