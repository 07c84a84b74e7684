// The benchmark program of make bench: every benchmark, Google Benchmark's own report (and
// JSON with --benchmark_out), then the table of figures with their goals.
#include <benchmark/benchmark.h>

#include "bench/figures.h"
#include "bench/node_bench.h"

namespace {

// Keeps what each benchmark measured, besides reporting it on the console as usual.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark, else its one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
                continue;
            }
            quarn::bench::Measured& measured = results[run.run_name.str()];
            measured.nanoseconds = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                measured.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    quarn::bench::Results results;
};

} // namespace

int main(int argc, char** argv) {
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
