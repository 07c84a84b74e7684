#include "host/sessions/panel_subject.h"

namespace quarn::host {

const ServerInfo& PanelSubject::interfaceServer(const LoadedModule& module,
                                                const std::string& server) {
    for (const ServerInfo& record : module.servers()) {
        if (record.name == server && record.hostClass != "Interface" &&
            record.hostClass.ends_with("Interface")) {
            return record;
        }
    }
    throw PanelError("module '" + module.path() + "' has no interface server '" + server + "'");
}

PanelSubject::PanelSubject(Host& host, const LoadedModule& module, const std::string& server)
    : m_host(host) {
    const ServerInfo& interface = interfaceServer(module, server);
    const std::string handlerClass =
        interface.hostClass.substr(0, interface.hostClass.size() - 9) + "Handler";
    const ServerInfo* handler = module.find(handlerClass, server);
    if (handler == nullptr) {
        throw PanelError("module '" + module.path() + "' has no " + handlerClass + " server '" +
                         server + "' to make an instance of");
    }
    try {
        m_instance = std::make_unique<ServerInstance>(
            InstanceServices{host.nodes(), host.masters(), host.xpanels()}, module, handlerClass,
            server, ServerInstance::Master::Run);
    } catch (const InstanceRefused& refused) {
        throw PanelError(refused.what());
    }
    open(module, server, m_instance->handle());
    m_instance->keepPanel(m_panel);
}

PanelSubject::PanelSubject(Host& host, const LoadedModule& module, const std::string& server,
                           LWInstance instance)
    : m_host(host) {
    open(module, server, instance);
}

void PanelSubject::open(const LoadedModule& module, const std::string& server,
                        LWInstance instance) {
    m_interfaceClass = interfaceServer(module, server).hostClass;
    LWInterface record{instance, nullptr, nullptr, nullptr};
    const int result = module.activate(m_interfaceClass, server, LWINTERFACE_VERSION, &record);
    if (result != LW_ACTIVATE_OK) {
        throw PanelError("the " + m_interfaceClass + " activation of '" + server + "' answered " +
                         std::to_string(result));
    }
    if (record.panel == nullptr || m_host.xpanels().find(record.panel) == nullptr) {
        throw NoPanelError("'" + server + "' built no panel");
    }
    m_panel = record.panel;
}

PanelSubject::~PanelSubject() {
    // An instance of the subject's own destroys the panel before it goes (the host closes the
    // panel first, as when a node is deleted); the caller's keeps living without it.
    if (m_instance == nullptr && m_panel != nullptr) {
        m_host.xpanels().destroy(m_panel);
    }
}

} // namespace quarn::host
