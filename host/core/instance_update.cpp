#include "host/core/instance_update.h"

#include "host/core/host.h"

namespace quarn::host {

namespace {

extern "C" void instanceUpdate(const char* className, void* instance) {
    if (Host* host = Host::active()) {
        host->instanceUpdates().record(className, instance);
    }
}

} // namespace

LWInstUpdate* InstanceUpdateService::function() {
    return &instanceUpdate;
}

void InstanceUpdateService::record(const char* className, void* instance) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(InstanceUpdateCall{className != nullptr ? className : "", instance});
}

std::vector<InstanceUpdateCall> InstanceUpdateService::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void InstanceUpdateService::clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

} // namespace quarn::host
