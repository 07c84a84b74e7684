// The Simple Colour Corrector's colour path: the node through the host with a neutral setting
// (no conversion), a half turn of hue, and hues far from the circle; and the bounded hue wrap
// against the loop it replaced, for positions the loop can still reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>

#include "host/nodes/sample.h"
#include "host/run/host.h"
#include "nodes/ColourCorrection.h"
#include "tests/support/hue_wrap_loop.h"
#include "tests/support/paths.h"

namespace {

using namespace quarn;

host::ConnectorValue constant(ConnectionType type, std::initializer_list<double> numbers) {
    host::ConnectorValue value(type);
    std::copy(numbers.begin(), numbers.end(), value.numbers.begin());
    return value;
}

// The flavour module's corrector, its colour fed with a constant and its hue with the argument.
void evaluateCorrector(benchmark::State& state, double hue) {
    host::Host host;
    host::LoadedModule& module = host.load(test::flavourModules().front());
    host::ModuleNode& node = host.nodes().create(module, "SimpleColourCorrector");
    host.nodes().connect(
        host.nodes().createConstant(constant(LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6})).valueOutput(),
        *node.input("Colour"));
    host.nodes().connect(
        host.nodes().createConstant(constant(LW_CONNECTION_SCALAR, {hue})).valueOutput(),
        *node.input("Hue"));
    node.newTime(0, 0.0);
    host::NodeOutput& output = *node.output("Colour");
    LWNodalAccess access = host::makeAccess({});
    for (auto _ : state) {
        host::EvaluationSlot slot(LW_CONNECTION_COLOUR);
        node.evaluate(output, &access, slot);
        benchmark::DoNotOptimize(slot.value.numbers[0]);
    }
}
BENCHMARK_CAPTURE(evaluateCorrector, neutral, 0.0);
BENCHMARK_CAPTURE(evaluateCorrector, halfTurn, 3.141592653589793);
BENCHMARK_CAPTURE(evaluateCorrector, hue1e6, 1e6);
BENCHMARK_CAPTURE(evaluateCorrector, hue1e300, 1e300);

void wrapLoop(benchmark::State& state) {
    const double position = static_cast<double>(state.range(0)) + 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(test::wrapByLoop(position));
    }
}
BENCHMARK(wrapLoop)->Arg(3)->Arg(1000)->Arg(1000000);

void wrapBounded(benchmark::State& state) {
    const double position = static_cast<double>(state.range(0)) + 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wrapHueSectors(position));
    }
}
BENCHMARK(wrapBounded)->Arg(3)->Arg(1000)->Arg(1000000);

} // namespace
