// One instance of a server with its panel open, for programs that show or drive a server's
// panel: the instance is created through the server's handler class, the panel through its
// interface class, and both go again, panel first, when the subject goes.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "host/masters/server_instance.h"
#include "host/run/host.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

// A server or panel that cannot be had, with the reason.
class PanelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The interface activation went through but left no panel: the server has none to show.
class NoPanelError : public PanelError {
public:
    using PanelError::PanelError;
};

class PanelSubject {
public:
    // The interface class of the server: the first of its records whose class ends in
    // "Interface"; its handler class has the same name ending in "Handler". The instance is made
    // as host/masters/server_instance.h makes one; a master's is the run's.
    PanelSubject(Host& host, const LoadedModule& module, const std::string& server);
    // Opens the panel of an instance the caller keeps (a node of the graph); the panel goes
    // with the subject, the instance stays.
    PanelSubject(Host& host, const LoadedModule& module, const std::string& server,
                 LWInstance instance);
    ~PanelSubject();
    PanelSubject(const PanelSubject&) = delete;
    PanelSubject& operator=(const PanelSubject&) = delete;

    LWXPanelID panel() const { return m_panel; }
    const std::string& interfaceClass() const { return m_interfaceClass; }

private:
    static const ServerInfo& interfaceServer(const LoadedModule& module, const std::string& server);
    void open(const LoadedModule& module, const std::string& server, LWInstance instance);

    Host& m_host;
    std::string m_interfaceClass;
    // Null when the caller keeps the instance.
    std::unique_ptr<ServerInstance> m_instance;
    LWXPanelID m_panel = nullptr;
};

} // namespace quarn::host
