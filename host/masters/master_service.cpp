#include "host/masters/master_service.h"

#include <exception>

#include "host/panels/lwpanel_service.h"

namespace quarn::host {

MasterInstance::MasterInstance(const LoadedModule& module, const std::string& server, void* context)
    : m_module(module), m_server(server) {
    if (module.find(LWMASTER_HANDLER_CLASS, server) == nullptr) {
        throw MasterError("module '" + module.path() + "' has no master '" + server + "'");
    }
    const int result = module.activate(LWMASTER_HANDLER_CLASS, server, LWMASTER_VERSION, &m_record);
    if (result != LW_ACTIVATE_OK) {
        throw MasterError("the MasterHandler activation of '" + server + "' answered " +
                          std::to_string(result));
    }
    if (m_instanceFuncs.create == nullptr) {
        throw MasterError("the MasterHandler activation of '" + server +
                          "' left the instance table empty");
    }
    LWError error = nullptr;
    m_instance = m_instanceFuncs.create(m_instanceFuncs.priv, context, &error);
    if (m_instance == nullptr) {
        throw MasterError("'" + server +
                          "' refused creation: " + (error != nullptr ? error : "no reason given"));
    }
    m_flags = m_record.flags != nullptr ? m_record.flags(m_instance) : 0u;
}

MasterInstance::~MasterInstance() {
    if (m_instanceFuncs.destroy != nullptr) {
        m_instanceFuncs.destroy(m_instance);
    }
}

bool MasterInstance::wants(int eventCode) const {
    return !MasterService::isNotification(eventCode) ||
           (m_flags & LWMASTER_FLAG_NOTIFICATIONS) != 0;
}

double MasterInstance::deliver(int eventCode, void* eventData, void* hostData) const {
    if (m_record.event == nullptr) {
        return 0.0;
    }
    const LWMasterAccess access{eventCode, eventData, hostData};
    return m_record.event(m_instance, &access);
}

MasterService::~MasterService() {
    endRun();
}

MasterInstance& MasterService::start(const LoadedModule& module, const std::string& server,
                                     void* context) {
    if (MasterInstance* running = find(module, server)) {
        return *running;
    }
    m_instances.push_back(std::make_unique<MasterInstance>(module, server, context));
    return *m_instances.back();
}

MasterInstance* MasterService::find(const LoadedModule& module, const std::string& server) const {
    for (const auto& master : m_instances) {
        if (&master->module() == &module && master->server() == server) {
            return master.get();
        }
    }
    return nullptr;
}

std::vector<MasterInstance*> MasterService::instances() const {
    std::vector<MasterInstance*> running;
    for (const auto& master : m_instances) {
        running.push_back(master.get());
    }
    return running;
}

std::vector<EventDelivery> MasterService::event(int eventCode, void* eventData) {
    std::vector<EventDelivery> deliveries;
    // A copy: nothing a master does during the event changes who hears it.
    for (MasterInstance* master : instances()) {
        if (master->wants(eventCode)) {
            deliveries.push_back({master->server(), master->deliver(eventCode, eventData, this)});
        }
    }
    return deliveries;
}

std::vector<EventDelivery> MasterService::command(const std::string& line) {
    std::string text = line;
    return event(LWEVENT_COMMAND, text.data());
}

OptionsResult MasterService::options(MasterInstance& master) {
    const std::string& server = master.server();
    if (master.module().find(LWMASTER_INTERFACE_CLASS, server) == nullptr) {
        throw MasterError("'" + server + "' has no MasterInterface: it offers no options");
    }
    LWInterface record{master.instance(), nullptr, nullptr, nullptr};
    const int result =
        master.module().activate(LWMASTER_INTERFACE_CLASS, server, LWINTERFACE_VERSION, &record);
    if (result != LW_ACTIVATE_OK) {
        throw MasterError("the MasterInterface activation of '" + server + "' answered " +
                          std::to_string(result));
    }
    OptionsResult answer;
    if (record.panel != nullptr) {
        answer.xpanel = record.panel;
        return answer;
    }
    if (record.options == nullptr) {
        throw MasterError("'" + server + "' offers neither a panel nor an options callback");
    }
    answer.optionsCalled = true;
    if (LWError error = record.options(master.instance())) {
        answer.error = error;
    }
    if (std::exception_ptr failure = m_panels.takeUserFailure()) {
        std::rethrow_exception(failure);
    }
    return answer;
}

void MasterService::stop(const LoadedModule& module, const std::string& server) {
    for (auto master = m_instances.begin(); master != m_instances.end(); ++master) {
        if (&(*master)->module() == &module && (*master)->server() == server) {
            // Out of the list first: whatever its destruction does, it is gone.
            std::unique_ptr<MasterInstance> going = std::move(*master);
            m_instances.erase(master);
            return;
        }
    }
}

void MasterService::endRun() {
    while (!m_instances.empty()) {
        std::unique_ptr<MasterInstance> going = std::move(m_instances.back());
        m_instances.pop_back();
    }
}

} // namespace quarn::host
