// Masters of a host run: one instance per master server, created when first asked for and
// destroyed when the run ends; every event delivered in the order the masters were created to
// those whose flags ask for it; the options of a master opened as the user opens them.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/loader.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwxpanel.h"

namespace quarn::host {

// A master the host cannot run, with the reason.
class MasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MasterInstance {
public:
    // Activates the server's "MasterHandler" class and creates the instance with the given
    // context; throws MasterError when either fails.
    MasterInstance(const LoadedModule& module, const std::string& server, void* context);
    // Destroys the instance.
    ~MasterInstance();
    MasterInstance(const MasterInstance&) = delete;
    MasterInstance& operator=(const MasterInstance&) = delete;

    const LoadedModule& module() const { return m_module; }
    const std::string& server() const { return m_server; }
    LWInstance instance() const { return m_instance; }
    // The tables the activation filled.
    const LWInstanceFuncs& instanceFuncs() const { return m_instanceFuncs; }
    const LWItemFuncs& itemFuncs() const { return m_itemFuncs; }
    // As the activation wrote them.
    int type() const { return m_record.type; }
    // As the master answered them after its creation.
    unsigned int flags() const { return m_flags; }
    bool wants(int eventCode) const;

    double deliver(int eventCode, void* eventData, void* hostData) const;

private:
    const LoadedModule& m_module;
    std::string m_server;
    LWInstanceFuncs m_instanceFuncs{};
    LWItemFuncs m_itemFuncs{};
    LWMasterHandler m_record{&m_instanceFuncs, &m_itemFuncs, 0, nullptr, nullptr};
    LWInstance m_instance = nullptr;
    unsigned int m_flags = 0;
};

// What one master answered to one event.
struct EventDelivery {
    std::string server;
    double result = 0.0;
};

// What opening a master's options gave: an XPanel the host shows, or the options callback
// having run (its classic panel is answered by the panel user).
struct OptionsResult {
    LWXPanelID xpanel = nullptr;
    bool optionsCalled = false;
    // What the options callback answered; empty for none.
    std::string error;
};

class LWPanelService;

class MasterService {
public:
    // panels: where the classic panels of an options callback are played.
    explicit MasterService(LWPanelService& panels) : m_panels(panels) {}
    MasterService(const MasterService&) = delete;
    MasterService& operator=(const MasterService&) = delete;
    ~MasterService();

    // The one instance of the module's master server for this run: created on the first call
    // (with context as the creation context), the same one after.
    MasterInstance& start(const LoadedModule& module, const std::string& server,
                          void* context = nullptr);
    MasterInstance* find(const LoadedModule& module, const std::string& server) const;
    // In the order they were created.
    std::vector<MasterInstance*> instances() const;

    static bool isNotification(int eventCode) {
        return eventCode >= LWEVENT_NOTIFY_FIRST && eventCode <= LWEVENT_NOTIFY_LAST;
    }
    // Delivers one event to every master that wants it, in the order they were created.
    std::vector<EventDelivery> event(int eventCode, void* eventData);
    // A command the user issued: event 1 with the command line as its text.
    std::vector<EventDelivery> command(const std::string& line);

    // Opens the master's options as the user does: the "MasterInterface" activation, then its
    // XPanel or its options callback. Throws MasterError when it offers neither, and rethrows
    // what the panel user threw.
    OptionsResult options(MasterInstance& master);

    // Destroys one master before the run ends.
    void stop(const LoadedModule& module, const std::string& server);
    // The run ends: every master is destroyed, the last created first.
    void endRun();

private:
    LWPanelService& m_panels;
    std::vector<std::unique_ptr<MasterInstance>> m_instances;
};

} // namespace quarn::host
