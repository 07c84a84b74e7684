// "Instance Update": each call the module makes, recorded in order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace quarn::host {

struct InstanceUpdateCall {
    std::string className;
    void* instance;

    bool operator==(const InstanceUpdateCall&) const = default;
};

class InstanceUpdateService {
public:
    void record(const char* className, void* instance);
    std::vector<InstanceUpdateCall> calls() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<InstanceUpdateCall> m_calls;
};

} // namespace quarn::host
