// Evaluating a module node through the host's graph: one node fed by a constant, and a chain
// of module nodes, against the constant alone. The ratios show what the graph and the
// module's adaptor add to one evaluation.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/nodes/sample.h"
#include "host/run/host.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

// A chain of `length` test nodes, the first fed with a constant colour.
struct Chain {
    explicit Chain(int length) {
        module = &host.load(test::testModule());
        host::ConstantNode& source = host.nodes().createConstant([] {
            host::ConnectorValue value(LW_CONNECTION_COLOUR);
            value.numbers = {0.25, 0.5, 0.75};
            return value;
        }());
        host::NodeOutput* feeding = &source.valueOutput();
        last = &source;
        for (int i = 0; i < length; ++i) {
            host::ModuleNode& node = host.nodes().create(*module, "TestNode");
            host.nodes().connect(*feeding, *node.input("Colour"));
            feeding = node.output("Colour");
            last = &node;
        }
        output = feeding;
    }

    host::Host host;
    host::LoadedModule* module = nullptr;
    host::Node* last = nullptr;
    host::NodeOutput* output = nullptr;
};

void evaluateChain(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    host::Spot spot;
    LWNodalAccess access = host::makeAccess(spot);
    for (auto _ : state) {
        host::EvaluationSlot slot(LW_CONNECTION_COLOUR);
        chain.last->evaluate(*chain.output, &access, slot);
        benchmark::DoNotOptimize(slot.value.numbers[0]);
    }
}
BENCHMARK(evaluateChain)->Arg(0)->Arg(1)->Arg(4);

} // namespace
