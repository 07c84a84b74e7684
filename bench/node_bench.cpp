#include "bench/node_bench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/node_setups.h"

namespace quarn::bench {

namespace {

// One node of a setup in a host of its own, rendering, ready to be evaluated.
struct PreparedNode {
    PreparedNode(const NodeSetup& setup, bool bare)
        : node(bare ? host.bareNode(setup.server) : host.moduleNode(setup.server)),
          output(*node.output(setup.output)) {
        setup.wire(host, node, bare);
    }

    BenchHost host;
    host::ModuleNode& node;
    const host::NodeOutput& output;
};

host::ConnectorValue resultAt(host::ModuleNode& node, const host::NodeOutput& output,
                              const host::Spot& spot) {
    host::EvaluationSlot slot(output.type());
    LWNodalAccess access = host::makeAccess(spot);
    node.evaluate(output, &access, slot);
    return slot.value;
}

void evaluateOnOneThread(benchmark::State& state, const NodeSetup& setup, bool bare) {
    PreparedNode prepared(setup, bare);
    // The other side beside it, to hold the results against each other.
    host::ModuleNode& other =
        bare ? prepared.host.moduleNode(setup.server) : prepared.host.bareNode(setup.server);
    setup.wire(prepared.host, other, !bare);
    prepared.host.beginRender();
    const host::Spot spot = BenchHost::spot(0);
    const host::ConnectorValue mine = resultAt(prepared.node, prepared.output, spot);
    const host::ConnectorValue theirs = resultAt(other, *other.output(setup.output), spot);
    if (mine.numbers != theirs.numbers || mine.integer != theirs.integer) {
        state.SkipWithError("the module's node and the bare node give different results");
        return;
    }
    LWNodalAccess access = host::makeAccess(spot);
    const std::uint64_t allocationsBefore = allocationsOfThisThread();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateOnce(prepared.node, prepared.output, access));
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocationsOfThisThread() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}

// Every thread evaluates spots of its own thread number; thread 0 builds the graph before the
// threads start together and takes it down after they all stopped.
void evaluateFromThreads(benchmark::State& state, const NodeSetup& setup) {
    static std::unique_ptr<PreparedNode> shared;
    if (state.thread_index() == 0) {
        shared = std::make_unique<PreparedNode>(setup, false);
        shared->host.beginRender();
    }
    const host::Spot spot = BenchHost::spot(state.thread_index());
    LWNodalAccess access = host::makeAccess(spot);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateOnce(shared->node, shared->output, access));
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        shared.reset();
    }
}

} // namespace

void registerNodeBenchmarks() {
    for (const NodeSetup& setup : nodeSetups()) {
        const std::string server = setup.server;
        benchmark::RegisterBenchmark(("node/" + server + "/module").c_str(), evaluateOnOneThread,
                                     setup, false);
        benchmark::RegisterBenchmark(("node/" + server + "/bare").c_str(), evaluateOnOneThread,
                                     setup, true);
        benchmark::RegisterBenchmark(("threads/" + server).c_str(), evaluateFromThreads, setup)
            ->Threads(1)
            ->Threads(2)
            ->UseRealTime();
    }
}

} // namespace quarn::bench
