// The host's two file forms: a scene of node blocks (each a Material Blender's saved settings)
// saved and loaded at 1, 10 and 100 times the blocks, with the most heap memory the work held, and
// the same file passed over by a reader that looks for a block it does not hold.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/bench_host.h"
#include "bench/growth.h"
#include "host/io/data_file.h"
#include "host/io/io_states.h"

namespace quarn::bench {

namespace {

using host::io::Form;

constexpr int nodesAtOnce = 10;
constexpr LWBlockIdent nodeBlock{LW_BLOCK_ID('N', 'O', 'D', 'E'), "Node"};
constexpr LWBlockIdent nodeBlocks[] = {nodeBlock, {0, nullptr}};
constexpr LWBlockIdent absentBlocks[] = {{LW_BLOCK_ID('N', 'O', 'N', 'E'), "None"}, {0, nullptr}};

struct SavedNode {
    SavedNode() : node(bench.moduleNode("MaterialBlender")) {}

    host::io::Bytes save(Form form, int nodes) const {
        auto writer = host::io::makeWriter(form);
        const LWSaveState state = host::io::saveStateFor(*writer);
        for (int i = 0; i < nodes; ++i) {
            writer->beginBlock(nodeBlock, false);
            node.record().inst->save(node.instance(), &state);
            writer->endBlock();
        }
        return writer->finish();
    }

    // Every node block, each into the node; answers the blocks read.
    int load(const host::io::Bytes& data, const LWBlockIdent* wanted) const {
        auto reader = host::io::openReader(data);
        const LWLoadState state = host::io::loadStateFor(*reader);
        int blocks = 0;
        while (reader->findBlock(wanted) != 0) {
            node.record().inst->load(node.instance(), &state);
            reader->endBlock();
            ++blocks;
        }
        return blocks;
    }

    BenchHost bench;
    host::ModuleNode& node;
};

void save(benchmark::State& state, Form form) {
    SavedNode saved;
    const int nodes = nodesAtOnce * static_cast<int>(state.range(0));
    startHeapPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(saved.save(form, nodes).size());
    }
    state.counters[peakCounter] = heapPeakMiB();
}

void load(benchmark::State& state, Form form, bool wanted) {
    SavedNode saved;
    const host::io::Bytes data = saved.save(form, nodesAtOnce * static_cast<int>(state.range(0)));
    startHeapPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(saved.load(data, wanted ? nodeBlocks : absentBlocks));
    }
    state.counters[peakCounter] = heapPeakMiB();
    state.counters["bytes"] = static_cast<double>(data.size());
}

BENCHMARK_CAPTURE(save, object, Form::Object)->Name("forms/object/save")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK_CAPTURE(save, scene, Form::Scene)->Name("forms/scene/save")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK_CAPTURE(load, object, Form::Object, true)
    ->Name("forms/object/load")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100);
BENCHMARK_CAPTURE(load, scene, Form::Scene, true)
    ->Name("forms/scene/load")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100);
BENCHMARK_CAPTURE(load, object, Form::Object, false)->Name("forms/object/skip")->Arg(10);
BENCHMARK_CAPTURE(load, scene, Form::Scene, false)->Name("forms/scene/skip")->Arg(10);

} // namespace

} // namespace quarn::bench
