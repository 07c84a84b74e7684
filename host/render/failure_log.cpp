#include "host/render/failure_log.h"

#include <algorithm>

#include "host/nodes/node_graph.h"

namespace quarn::host {

void FailureLog::report(const Node* node, const std::string& first, const std::string& second) {
    report(node != nullptr ? node->name() : std::string(), first, second);
}

void FailureLog::report(const std::string& source, const std::string& first,
                        const std::string& second) {
    std::lock_guard lock(m_mutex);
    auto known = std::find_if(m_failures.begin(), m_failures.end(), [&](const Failure& failure) {
        return failure.node == source && failure.first == first && failure.second == second;
    });
    if (known == m_failures.end()) {
        m_failures.push_back(Failure{source, first, second, 0});
        known = std::prev(m_failures.end());
    }
    ++known->spots;
}

std::vector<Failure> FailureLog::failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

} // namespace quarn::host
