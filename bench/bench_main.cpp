// The benchmark program of make bench: every benchmark, Google Benchmark's own report (and
// JSON with --benchmark_out), then the table of figures with their goals. With
// --render-timeline=plane (or demo) it prints the render threads' timeline instead.
#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "bench/node_bench.h"
#include "bench/render_timeline.h"

#include <cstring>

namespace {

// Keeps what each benchmark measured, and shows the console the aggregates of repeated
// benchmarks (the JSON file keeps every repetition).
//
// A benchmark stands for its fastest repetition: on a shared or virtual machine, other work
// only ever slows a repetition down, so the fastest is the one nearest the code's own cost,
// and the two sides of a ratio are compared alike.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
                shown.push_back(run);
            }
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.error_occurred) {
                // It ran and failed: a figure that needs it is missing, not left out. A
                // repetition that measured something stands.
                const auto [entry, added] = results.try_emplace(name);
                entry->second.failed = added || entry->second.failed;
                continue;
            }
            const double nanoseconds = run.GetAdjustedRealTime();
            const auto known = results.find(name);
            if (known != results.end() && !known->second.failed &&
                known->second.nanoseconds <= nanoseconds) {
                continue;
            }
            quarn::bench::Measured& measured = results[name];
            measured.failed = false;
            measured.nanoseconds = nanoseconds;
            measured.counters.clear();
            for (const auto& [counter, value] : run.counters) {
                measured.counters[counter] = value.value;
            }
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
    }

    quarn::bench::Results results;
};

} // namespace

int main(int argc, char** argv) {
    // --render-timeline=plane|demo: the render threads' timeline instead of the benchmarks.
    constexpr const char* timeline = "--render-timeline=";
    if (argc == 2 && std::strncmp(argv[1], timeline, std::strlen(timeline)) == 0) {
        return quarn::bench::printRenderTimeline(argv[1] + std::strlen(timeline));
    }
    quarn::bench::registerNodeBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    quarn::bench::printTable(quarn::bench::figuresOf(reporter.results));
    return 0;
}
