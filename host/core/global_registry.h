// The host's globals by name: what each one hands out, and how often the module asked for it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quarn::host {

// What the host saw of one global's use.
struct UseCounts {
    int acquired = 0;           // acquisitions answered with the service
    int released = 0;           // releases of it
    int transient = 0;          // transient reads answered with the service
    int refused = 0;            // requests answered with null (not offered or switched off)
    int unbalancedReleases = 0; // releases with nothing acquired

    int held() const { return acquired - released; }
};

class GlobalRegistry {
public:
    using Provider = std::function<void*()>;

    // Offers a service under a name; the provider answers the pointer (or plain value).
    void offer(const std::string& name, Provider provider);
    // Switches a global off (it answers null) or back on; a test sees the module cope.
    void switchOff(const std::string& name);
    void switchOn(const std::string& name);
    bool offers(const std::string& name) const;
    // Every name the host offers a service under.
    std::vector<std::string> offered() const;

    // The host's lookup: the service for name in the given use mode, counted.
    void* lookup(const char* name, int useMode);

    UseCounts counts(const std::string& name) const;
    // Names whose acquisitions and releases do not balance.
    std::vector<std::string> imbalances() const;
    // Every name the module asked for, in order of the first request.
    std::vector<std::string> requested() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Provider> m_services;
    std::set<std::string> m_switchedOff;
    std::map<std::string, UseCounts> m_counts;
    std::vector<std::string> m_requestOrder;
};

} // namespace quarn::host
