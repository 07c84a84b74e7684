#include "host/core/global_registry.h"

#include <algorithm>

#include "hostapi/lwtypes.h"

namespace quarn::host {

void GlobalRegistry::offer(const std::string& name, Provider provider) {
    std::lock_guard lock(m_mutex);
    m_services[name] = std::move(provider);
}

std::vector<std::string> GlobalRegistry::offered() const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [name, provider] : m_services) {
        names.push_back(name);
    }
    return names;
}

void GlobalRegistry::switchOff(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_switchedOff.insert(name);
}

void GlobalRegistry::switchOn(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_switchedOff.erase(name);
}

bool GlobalRegistry::offers(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return m_services.count(name) != 0 && m_switchedOff.count(name) == 0;
}

void* GlobalRegistry::lookup(const char* name, int useMode) {
    if (name == nullptr) {
        return nullptr;
    }
    Provider provider;
    {
        std::lock_guard lock(m_mutex);
        const std::string key(name);
        if (m_counts.count(key) == 0) {
            m_requestOrder.push_back(key);
        }
        UseCounts& counts = m_counts[key];
        if (useMode == LW_USE_RELEASE) {
            if (counts.acquired > counts.released) {
                ++counts.released;
            } else {
                ++counts.unbalancedReleases;
            }
            return nullptr;
        }
        auto service = m_services.find(key);
        if (service == m_services.end() || m_switchedOff.count(key) != 0) {
            ++counts.refused;
            return nullptr;
        }
        provider = service->second;
        ++(useMode == LW_USE_ACQUIRE ? counts.acquired : counts.transient);
    }
    return provider();
}

UseCounts GlobalRegistry::counts(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    auto found = m_counts.find(name);
    return found == m_counts.end() ? UseCounts{} : found->second;
}

std::vector<std::string> GlobalRegistry::imbalances() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [name, counts] : m_counts) {
        if (counts.held() != 0 || counts.unbalancedReleases != 0) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> GlobalRegistry::requested() const {
    std::lock_guard lock(m_mutex);
    return m_requestOrder;
}

} // namespace quarn::host
