#include "host/core/instance_update.h"

namespace quarn::host {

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
