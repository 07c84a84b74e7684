#include "host/masters/server_instance.h"

#include <algorithm>

#include "host/core/loader.h"
#include "host/masters/master_service.h"
#include "host/nodes/node_graph.h"
#include "host/panels/xpanel_service.h"
#include "hostapi/lwmaster.h"
#include "hostapi/lwnode.h"

namespace quarn::host {

class ServerInstance::Life {
public:
    virtual ~Life() = default;
    virtual LWInstance handle() const = 0;
    virtual const LWInstanceFuncs& funcs() const = 0;
    virtual const LWItemFuncs* items() const = 0;
    virtual ModuleNode* node() const { return nullptr; }
    virtual MasterInstance* master() const { return nullptr; }
};

namespace {

const LWItemFuncs* declared(const LWItemFuncs* table) {
    return table != nullptr && table->useItems != nullptr ? table : nullptr;
}

// A node of the host's graph, destroyed with the instance unless the graph went first.
class NodeLife final : public ServerInstance::Life {
public:
    NodeLife(NodeGraph& graph, const LoadedModule& module, const std::string& server)
        : m_graph(graph) {
        try {
            m_node = &m_graph.create(module, server);
        } catch (const CreationRefused& refused) {
            throw InstanceRefused(refused.what());
        }
    }
    ~NodeLife() override {
        if (m_graph.find(m_node) != nullptr) {
            m_graph.destroy(*m_node);
        }
    }
    LWInstance handle() const override { return m_node->instance(); }
    const LWInstanceFuncs& funcs() const override { return *m_node->record().inst; }
    const LWItemFuncs* items() const override { return declared(m_node->record().item); }
    ModuleNode* node() const override { return m_node; }

private:
    NodeGraph& m_graph;
    ModuleNode* m_node = nullptr;
};

// A master of its own, or the run's, which the run destroys.
class MasterLife final : public ServerInstance::Life {
public:
    MasterLife(MasterService& masters, const LoadedModule& module, const std::string& server,
               ServerInstance::Master kind) {
        try {
            if (kind == ServerInstance::Master::Run) {
                m_master = &masters.start(module, server);
            } else {
                m_own = std::make_unique<MasterInstance>(module, server, nullptr);
                m_master = m_own.get();
            }
        } catch (const MasterError& error) {
            throw InstanceRefused(error.what());
        }
    }
    LWInstance handle() const override { return m_master->instance(); }
    const LWInstanceFuncs& funcs() const override { return m_master->instanceFuncs(); }
    const LWItemFuncs* items() const override { return declared(&m_master->itemFuncs()); }
    MasterInstance* master() const override { return m_master; }

private:
    std::unique_ptr<MasterInstance> m_own;
    MasterInstance* m_master = nullptr;
};

// Any other handler class: activated at version 1 with the generic record, which the host
// owns, and the activation fills, for as long as the instance lives.
class GenericLife final : public ServerInstance::Life {
public:
    GenericLife(const LoadedModule& module, const std::string& hostClass,
                const std::string& server) {
        const std::string who = "the " + hostClass + " activation of '" + server + "'";
        const int result = module.activate(hostClass, server, 1, &m_record);
        if (result != LW_ACTIVATE_OK) {
            throw InstanceRefused(who + " answered " + std::to_string(result));
        }
        if (m_funcs.create == nullptr) {
            throw InstanceRefused(who + " gave no create function");
        }
        LWError error = nullptr;
        m_instance = m_funcs.create(m_funcs.priv, nullptr, &error);
        if (m_instance == nullptr) {
            throw InstanceRefused("'" + server + "' refused creation" +
                                  (error != nullptr && error[0] != '\0'
                                       ? std::string(": ") + error
                                       : std::string(" without a message")));
        }
    }
    ~GenericLife() override {
        if (m_funcs.destroy != nullptr) {
            m_funcs.destroy(m_instance);
        }
    }
    GenericLife(const GenericLife&) = delete;
    GenericLife& operator=(const GenericLife&) = delete;

    LWInstance handle() const override { return m_instance; }
    const LWInstanceFuncs& funcs() const override { return m_funcs; }
    const LWItemFuncs* items() const override { return declared(&m_items); }

private:
    LWInstanceFuncs m_funcs{};
    LWItemFuncs m_items{};
    GenericHandlerRecord m_record{&m_funcs, &m_items, {}};
    LWInstance m_instance = nullptr;
};

std::unique_ptr<ServerInstance::Life> lifeOf(InstanceServices services, const LoadedModule& module,
                                             const std::string& handlerClass,
                                             const std::string& server,
                                             ServerInstance::Master master) {
    if (module.find(handlerClass, server) == nullptr) {
        throw InstanceRefused("module '" + module.path() + "' has no " + handlerClass +
                              " server '" + server + "'");
    }
    if (handlerClass == LW_NODE_HANDLER_CLASS) {
        return std::make_unique<NodeLife>(services.nodes, module, server);
    }
    if (handlerClass == LWMASTER_HANDLER_CLASS) {
        return std::make_unique<MasterLife>(services.masters, module, server, master);
    }
    return std::make_unique<GenericLife>(module, handlerClass, server);
}

} // namespace

ServerInstance::ServerInstance(InstanceServices services, const LoadedModule& module,
                               const std::string& handlerClass, const std::string& server,
                               Master master)
    : m_xpanels(services.xpanels), m_life(lifeOf(services, module, handlerClass, server, master)) {}

ServerInstance::~ServerInstance() {
    // As when the user deletes what the panel shows: the panel's destroy notification comes
    // while its instance still lives.
    for (const LWXPanelID panel : m_panels) {
        if (m_xpanels.find(panel) != nullptr) {
            m_xpanels.destroy(panel);
        }
    }
    m_life.reset();
}

LWInstance ServerInstance::handle() const {
    return m_life->handle();
}

const LWInstanceFuncs& ServerInstance::funcs() const {
    return m_life->funcs();
}

const LWItemFuncs* ServerInstance::items() const {
    return m_life->items();
}

ModuleNode* ServerInstance::node() const {
    return m_life->node();
}

MasterInstance* ServerInstance::master() const {
    return m_life->master();
}

void ServerInstance::keepPanel(LWXPanelID panel) {
    if (panel != nullptr && std::find(m_panels.begin(), m_panels.end(), panel) == m_panels.end()) {
        m_panels.push_back(panel);
    }
}

} // namespace quarn::host
