// One run of the reference host, and the root of its composition: it owns every service,
// hands each the collaborators it uses, offers the modules the tables that reach them, and
// keeps the modules it loaded.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "host/core/fault_plan.h"
#include "host/core/global_registry.h"
#include "host/core/host_identity.h"
#include "host/core/instance_update.h"
#include "host/core/loader.h"
#include "host/core/message_service.h"
#include "host/masters/master_service.h"
#include "host/nodes/node_graph.h"
#include "host/panels/lwpanel_service.h"
#include "host/panels/xpanel_service.h"
#include "host/parameters/channel_groups.h"
#include "host/parameters/parameters.h"
#include "host/run/module_tables.h"
#include "host/scene/directories.h"
#include "host/scene/scene.h"
#include "hostapi/lwtypes.h"

namespace quarn::host {

class Host {
public:
    // Becomes the active host: the global lookup the modules hold reaches this object. Only
    // one host is active at a time; a second throws std::logic_error.
    explicit Host(HostIdentity identity = {});
    // Destroys the panels left open, ends the masters' run, then destroys its nodes, unloads
    // its modules (shutting each down), then stops being the active host.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* active() { return s_active.load(); }
    // The global-lookup function handed to every activation.
    static GlobalFunc* globalFunction();

    GlobalRegistry& globals() { return m_globals; }
    const GlobalRegistry& globals() const { return m_globals; }
    MessageService& messages() { return m_messages; }
    const MessageService& messages() const { return m_messages; }
    InstanceUpdateService& instanceUpdates() { return m_instanceUpdates; }
    const InstanceUpdateService& instanceUpdates() const { return m_instanceUpdates; }
    ChannelGroups& channelGroups() { return m_channelGroups; }
    XPanelService& xpanels() { return m_xpanels; }
    const XPanelService& xpanels() const { return m_xpanels; }
    LWPanelService& lwpanels() { return m_lwpanels; }
    const LWPanelService& lwpanels() const { return m_lwpanels; }
    MasterService& masters() { return m_masters; }
    NodeGraph& nodes() { return m_nodeGraph; }
    Parameters& parameters() { return m_parameters; }
    // Failures made on purpose where the host creates things for a module.
    FaultPlan& faults() { return m_faults; }
    Scene& scene() { return m_scene; }
    const Scene& scene() const { return m_scene; }

    // The directories plug-ins are told of; a temporary folder of the host's own until set.
    const Directories& directories() const { return m_directories; }
    void setDirectories(Directories directories) { m_directories = std::move(directories); }
    // What "Directory Info" answers for kind: valid until the next question; null for a kind
    // the host does not know.
    const char* directoryAnswer(const char* kind);

    // Gives every scene item a new ID and tells every instance that uses items (their change-ID
    // callbacks), as a host does after it rebuilt the scene. Answers the list it sent.
    std::vector<LWItemID> renumberItems();

    const HostIdentity& identity() const { return m_identity; }
    void setIdentity(const HostIdentity& identity) { m_identity = identity; }
    void setVersion(unsigned major, unsigned minor);
    void setProgram(Program program) { m_identity.program = program; }

    // Loads a module file; the host keeps it loaded until it is destroyed or unloads it.
    LoadedModule& load(const std::string& path);
    void unloadAll();

private:
    void offerServices();
    // Panels show and edit animatable values through the parameter service.
    void connectPanelsToParameters();

    static std::atomic<Host*> s_active;

    HostIdentity m_identity;
    GlobalRegistry m_globals;
    MessageService m_messages;
    InstanceUpdateService m_instanceUpdates;
    ChannelGroups m_channelGroups;
    XPanelService m_xpanels;
    LWPanelService m_lwpanels{classicControlFunctions()};
    MasterService m_masters{m_lwpanels};
    NodeGraph m_nodeGraph{m_channelGroups};
    Parameters m_parameters{m_channelGroups};
    Scene m_scene;
    FaultPlan m_faults;
    Directories m_directories = Directories::temporary();
    std::string m_directoryAnswer;
    std::vector<std::unique_ptr<LoadedModule>> m_modules;
};

} // namespace quarn::host
