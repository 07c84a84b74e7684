// What went wrong in a render without stopping it: each node's message once, with how many
// spots gave it, in the order they first came. Safe from every render thread at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/nodes/sample.h"

namespace quarn::host {

struct Failure {
    std::string node; // the node's name; empty when no node was evaluating
    std::string first;
    std::string second;
    std::uint64_t spots = 0;
};

class FailureLog final : public FailureSink {
public:
    void report(const Node* node, const std::string& first, const std::string& second) override;
    // A failure of the host's own (a node that refused a render call, a value that is not a
    // number), named after what gave it.
    void report(const std::string& source, const std::string& first, const std::string& second);

    std::vector<Failure> failures() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Failure> m_failures;
};

} // namespace quarn::host
