#include "host/sessions/panel_subject.h"

#include <array>

#include "hostapi/lwhandler.h"
#include "hostapi/lwmaster.h"

namespace quarn::host {

namespace {

// The local records of handler classes start with the instance table; what follows differs
// by class and stays null here, as the activations leave null tables alone.
struct GenericHandlerRecord {
    LWInstanceFuncs* inst;
    std::array<void*, 15> rest;
};

class GenericInstance : public PanelInstance {
public:
    GenericInstance(const LoadedModule& module, const ServerInfo& handler) {
        GenericHandlerRecord record{&m_table, {}};
        const int result = module.activate(handler.hostClass, handler.name, 1, &record);
        if (result != LW_ACTIVATE_OK || m_table.create == nullptr) {
            throw PanelError("the " + handler.hostClass + " activation of '" + handler.name +
                             "' answered " + std::to_string(result));
        }
        LWError error = nullptr;
        m_instance = m_table.create(m_table.priv, nullptr, &error);
        if (m_instance == nullptr) {
            throw PanelError("'" + handler.name + "' refused creation: " +
                             (error != nullptr ? error : "no reason given"));
        }
    }
    ~GenericInstance() override {
        if (m_table.destroy != nullptr) {
            m_table.destroy(m_instance);
        }
    }
    LWInstance instance() const override { return m_instance; }

private:
    LWInstanceFuncs m_table{};
    LWInstance m_instance = nullptr;
};

// A node of the host's graph, destroyed with the subject.
class NodeInstance : public PanelInstance {
public:
    NodeInstance(Host& host, const LoadedModule& module, const ServerInfo& handler)
        : m_graph(host.nodes()) {
        try {
            m_node = &m_graph.create(module, handler.name);
        } catch (const CreationRefused& refused) {
            throw PanelError("'" + handler.name + "' refused creation: " + refused.what());
        }
    }
    ~NodeInstance() override { m_graph.destroy(*m_node); }
    LWInstance instance() const override { return m_node->instance(); }

private:
    NodeGraph& m_graph;
    ModuleNode* m_node = nullptr;
};

// A master's panel shows the run's instance, started when first asked for; the subject never
// destroys it.
class RunningMaster : public PanelInstance {
public:
    RunningMaster(Host& host, const LoadedModule& module, const ServerInfo& handler) {
        try {
            m_instance = host.masters().start(module, handler.name).instance();
        } catch (const MasterError& error) {
            throw PanelError(error.what());
        }
    }
    LWInstance instance() const override { return m_instance; }

private:
    LWInstance m_instance = nullptr;
};

} // namespace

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
    if (handlerClass == LWMASTER_HANDLER_CLASS) {
        m_instance = std::make_unique<RunningMaster>(host, module, *handler);
    } else if (handlerClass == "NodeHandler") {
        m_instance = std::make_unique<NodeInstance>(host, module, *handler);
    } else {
        m_instance = std::make_unique<GenericInstance>(module, *handler);
    }
    open(module, server, m_instance->instance());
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
    // The host closes the panel before the instance goes, as when a node is deleted.
    if (m_panel != nullptr) {
        m_host.xpanels().destroy(m_panel);
    }
    m_instance.reset();
}

} // namespace quarn::host
