// The Cache in front of an expensive network that four consumers read at one spot: without the
// Cache the network runs four times per spot, with it once (the limit of what it saves is 4).
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"

namespace quarn::bench {

namespace {

constexpr unsigned int lambertLight = 0x9000;
constexpr int correctors = 16;
constexpr int consumers = 4;

void readByFourConsumers(benchmark::State& state, bool withCache) {
    BenchHost bench;
    // The network: a lit colour through a row of colour correctors, each turning the hue.
    host::ModuleNode& lambert = bench.moduleNode("QuarnSingleLambertNode");
    bench.setPanel(lambert, lambertLight, 1);
    host::Node* last = &lambert;
    for (int i = 0; i < correctors; ++i) {
        host::ModuleNode& corrector = bench.moduleNode("SimpleColourCorrector");
        bench.connect(*last, "Colour", corrector, "Colour");
        bench.feed(corrector, "Hue", LW_CONNECTION_SCALAR, {0.1 * (i + 1)});
        bench.feed(corrector, "Gamma", LW_CONNECTION_SCALAR, {1.2});
        last = &corrector;
    }
    if (withCache) {
        host::ModuleNode& cache = bench.moduleNode("QuarnCache");
        bench.connect(*last, "Colour", cache, "Colour");
        last = &cache;
    }
    host::ModuleNode* readers[consumers] = {};
    for (host::ModuleNode*& reader : readers) {
        reader = &bench.moduleNode("QuarnColourBooster");
        bench.connect(*last, "Colour", *reader, "Colour");
    }
    bench.beginRender();
    // Two spots in turn, so that every round asks the network for a spot anew.
    const host::Spot spots[2] = {BenchHost::spot(0, 0.25), BenchHost::spot(0, 0.75)};
    LWNodalAccess accesses[2] = {host::makeAccess(spots[0]), host::makeAccess(spots[1])};
    std::size_t round = 0;
    for (auto _ : state) {
        LWNodalAccess& access = accesses[round++ % 2];
        for (host::ModuleNode* reader : readers) {
            benchmark::DoNotOptimize(evaluateOnce(*reader, *reader->output("Colour"), access));
        }
    }
}

BENCHMARK_CAPTURE(readByFourConsumers, without, false)->Name("cache/consumers/without");
BENCHMARK_CAPTURE(readByFourConsumers, with, true)->Name("cache/consumers/with");

} // namespace

} // namespace quarn::bench
