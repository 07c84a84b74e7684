// Every node of the module on its main output, with the inputs a surface would give it: the
// same wiring for the module's node and for its bare counterpart, so the two differ in nothing
// but what lies between the host and the arithmetic.
#pragma once

#include <functional>
#include <span>

#include "bench/bench_host.h"

namespace quarn::bench {

struct NodeSetup {
    const char* server;
    const char* title;
    const char* output;
    // Feeds the node's inputs; bare is true for the bare counterpart.
    std::function<void(BenchHost&, host::ModuleNode&, bool bare)> wire;
};

std::span<const NodeSetup> nodeSetups();

} // namespace quarn::bench
