#include "bench/figures.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>

#include "bench/growth.h"
#include "bench/node_setups.h"

namespace quarn::bench {

namespace {

// Whether the benchmarks a figure needs all measured something, one of them failed, or one of
// them was not run at all.
enum class Availability { measured, failed, notRun };

class FigureMaker {
public:
    explicit FigureMaker(const Results& results) : m_results(results) {}

    // The time of one benchmark against another's.
    void ratio(const std::string& name, const std::string& measured, const std::string& floor,
               bool atMost, double goal) {
        const Availability availability = availabilityOf({measured, floor});
        add(name,
            availability == Availability::measured
                ? measuredOf(measured).nanoseconds / measuredOf(floor).nanoseconds
                : 0.0,
            "x", atMost, goal, availability);
    }

    // The throughput of two threads against one's.
    void scaling(const std::string& name, const std::string& benchmark, double goal) {
        const std::string oneThread = benchmark + "/real_time/threads:1";
        const std::string twoThreads = benchmark + "/real_time/threads:2";
        Availability availability = availabilityOf({oneThread, twoThreads});
        double value = 0.0;
        if (availability == Availability::measured) {
            const Measured& one = measuredOf(oneThread);
            const Measured& two = measuredOf(twoThreads);
            if (one.counters.count("items_per_second") == 0 ||
                two.counters.count("items_per_second") == 0) {
                availability = Availability::failed;
            } else {
                value = two.counters.at("items_per_second") / one.counters.at("items_per_second");
            }
        }
        add(name, value, "x", false, goal, availability);
    }

    // The time of one benchmark, less the time of another (none: nothing taken off), in the
    // benchmarks' own unit.
    void time(const std::string& name, const std::string& benchmark, const std::string& less,
              double goal, const std::string& unit = "ns") {
        const Availability availability =
            less.empty() ? availabilityOf({benchmark}) : availabilityOf({benchmark, less});
        double value = 0.0;
        if (availability == Availability::measured) {
            value = measuredOf(benchmark).nanoseconds -
                    (less.empty() ? 0.0 : measuredOf(less).nanoseconds);
        }
        add(name, value, unit, true, goal, availability);
    }

    void counter(const std::string& name, const std::string& benchmark,
                 const std::string& counterName, double goal) {
        Availability availability = availabilityOf({benchmark});
        double value = 0.0;
        if (availability == Availability::measured) {
            const Measured& measured = measuredOf(benchmark);
            if (measured.counters.count(counterName) == 0) {
                availability = Availability::failed;
            } else {
                value = measured.counters.at(counterName);
            }
        }
        add(name, value, "", true, goal, availability);
    }

    // How a cost grows with the work: the larger case's time and peak memory against the
    // smallest case's, each at most linearGrowth times the work's ratio.
    void growth(const std::string& name, const std::string& large, const std::string& small,
                double work) {
        const double goal = linearGrowth * work;
        ratio(name + ": time", large, small, true, goal);
        Availability availability = availabilityOf({large, small});
        double value = 0.0;
        if (availability == Availability::measured) {
            const double smallPeak = counterOf(small, peakCounter);
            const double largePeak = counterOf(large, peakCounter);
            if (smallPeak <= 0.0 || largePeak < 0.0) {
                availability = Availability::failed;
            } else {
                value = largePeak / smallPeak;
            }
        }
        add(name + ": peak memory", value, "x", true, goal, availability);
    }

    std::vector<Figure> figures;

private:
    // A counter of a benchmark found measured; -1 when it has none.
    double counterOf(const std::string& name, const std::string& counterName) const {
        const auto& counters = measuredOf(name).counters;
        const auto found = counters.find(counterName);
        return found != counters.end() ? found->second : -1.0;
    }

    // What a benchmark measured, once availabilityOf() has found it measured.
    const Measured& measuredOf(const std::string& name) const { return m_results.at(name); }

    // A failure wins over a benchmark not run: a filtered run still shows what broke.
    Availability availabilityOf(std::initializer_list<std::string> names) const {
        Availability availability = Availability::measured;
        for (const std::string& name : names) {
            const auto found = m_results.find(name);
            if (found == m_results.end()) {
                availability = Availability::notRun;
            } else if (found->second.failed) {
                return Availability::failed;
            }
        }
        return availability;
    }

    void add(const std::string& name, double value, const std::string& unit, bool atMost,
             double goal, Availability availability) {
        figures.push_back(Figure{name, value, unit, atMost, goal,
                                 availability == Availability::failed,
                                 availability == Availability::notRun});
    }

    const Results& m_results;
};

} // namespace

std::vector<Figure> figuresOf(const Results& results) {
    FigureMaker make(results);
    for (const NodeSetup& setup : nodeSetups()) {
        const std::string node = std::string("node/") + setup.server;
        make.ratio(std::string(setup.title) + ": module / bare C", node + "/module", node + "/bare",
                   true, 1.5);
    }
    for (const NodeSetup& setup : nodeSetups()) {
        make.scaling(std::string(setup.title) + ": 2 threads / 1 (throughput)",
                     std::string("threads/") + setup.server, 1.9);
    }
    make.time("Cache: one hit, through the host", "node/QuarnCache/module", "", 10.0);
    // The host's round trip of one evaluation is what a bare node answering a kept value takes.
    make.time("Cache: one hit, beyond the host's round trip", "node/QuarnCache/module",
              "node/QuarnTimeInfo/bare", 10.0);
    make.ratio("Cache: 4 consumers, without / with (limit 4)", "cache/consumers/without",
               "cache/consumers/with", false, 3.5);
    for (const char* form : {"object", "scene"}) {
        const std::string prefix = std::string("forms/") + form;
        for (const char* step : {"load", "save"}) {
            for (const int times : {10, 100}) {
                make.growth(std::string(form) + " form: " + step + " " + std::to_string(times) +
                                "x blocks / 1x",
                            prefix + "/" + step + "/" + std::to_string(times),
                            prefix + "/" + step + "/1", times);
            }
        }
        make.ratio(std::string(form) + " form: skip unknown / read", prefix + "/skip/10",
                   prefix + "/load/10", true, 1.0);
    }
    make.ratio("Command Statistics: event / bare hash map", "commands/event",
               "commands/bare_hash_map", true, 2.0);
    make.counter("Command Statistics: allocations, name counted", "commands/event", "allocations",
                 0.0);
    make.ratio("Module load: 64 MiB larger file / module file", "load/padded", "load/module", true,
               1.1);
    make.ratio("Render: one demo frame, 1 thread / 2 threads", "render/demo/threads/1/real_time",
               "render/demo/threads/2/real_time", false, 1.9);
    make.ratio("Render: a plain plane, 1 thread / 2 threads", "render/surface/host/1/real_time",
               "render/surface/host/2/real_time", false, 1.9);
    make.ratio("Render: a plain plane, 4 samples / 1", "render/surface/samples/4/real_time",
               "render/surface/host/1/real_time", true, 4.4);
    make.ratio("Render: surface through module nodes / by the host",
               "render/surface/module/real_time", "render/surface/host/1/real_time", true, 1.3);
    make.ratio("Render: demo frame without the Cache / with it",
               "render/demo/without-cache/real_time", "render/demo/threads/1/real_time", false,
               1.0);
    make.time("Studio: a panel edit to its first coarse preview (demo, 2 threads)",
              "studio/edit-to-coarse/manual_time", "", 150.0, "ms");
    make.ratio("Studio: refined pass / render of the same frame (demo, 2 threads)",
               "studio/refined/manual_time", "studio/render-frame/real_time", true, 1.1);
    // Growth of the renderer's cost: each case against the smallest of its kind.
    struct Growth {
        const char* name;
        const char* benchmark;
        long smallest;
        std::initializer_list<long> larger;
    };
    for (const Growth& growth :
         {Growth{"Render growth: pixels", "growth/pixels", 1, {4, 16}},
          Growth{"Render growth: samples per pixel", "growth/samples", 1, {4, 16}},
          Growth{"Render growth: frames", "growth/frames", 1, {10, 100}},
          Growth{"Render growth: mesh triangles",
                 "growth/triangles",
                 1000,
                 {10000, 100000, 1000000}}}) {
        const std::string small =
            std::string(growth.benchmark) + "/" + std::to_string(growth.smallest) + "/real_time";
        for (const long large : growth.larger) {
            const long work = large / growth.smallest;
            make.growth(std::string(growth.name) + " " + std::to_string(work) + "x",
                        std::string(growth.benchmark) + "/" + std::to_string(large) + "/real_time",
                        small, static_cast<double>(work));
        }
    }
    for (const int nodes : {10, 100}) {
        make.growth("Node chain: " + std::to_string(nodes) + " nodes / 1",
                    "growth/chain/" + std::to_string(nodes), "growth/chain/1", nodes);
    }
    return make.figures;
}

int printTable(const std::vector<Figure>& figures) {
    int missed = 0;
    int notRun = 0;
    std::printf("\n%-56s %12s %10s  %s\n", "figure", "measured", "goal", "");
    for (const Figure& figure : figures) {
        missed += figure.missed() ? 1 : 0;
        notRun += figure.notRun ? 1 : 0;
        char goal[32];
        std::snprintf(goal, sizeof goal, "%s %g%s", figure.atMost ? "<=" : ">=", figure.goal,
                      figure.unit.c_str());
        if (figure.notRun) {
            std::printf("%-56s %12s %10s  %s\n", figure.name.c_str(), "-", goal, "not run");
        } else if (figure.missing) {
            std::printf("%-56s %12s %10s  %s\n", figure.name.c_str(), "-", goal, "MISSING");
        } else {
            std::printf("%-56s %10.3f%-2s %10s  %s\n", figure.name.c_str(), figure.value,
                        figure.unit.c_str(), goal, figure.met() ? "" : "<-- missed");
        }
    }
    std::printf("\n%d of %zu goals missed", missed,
                figures.size() - static_cast<std::size_t>(notRun));
    if (notRun > 0) {
        std::printf(" (%d not run)", notRun);
    }
    std::printf("\n");
    return missed;
}

} // namespace quarn::bench
