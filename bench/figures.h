// The table that make bench prints: each figure from the run's results, its goal, and a mark
// where the goal is missed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarn::bench {

// What one benchmark measured: real time per iteration in nanoseconds, and its counters; or
// that it ran and failed, so it measured nothing. A benchmark that did not run (left out by
// --benchmark_filter) has no entry at all.
struct Measured {
    double nanoseconds = 0.0;
    std::map<std::string, double> counters;
    bool failed = false;
};

using Results = std::map<std::string, Measured>;

struct Figure {
    std::string name;
    double value = 0.0;
    std::string unit;
    // The goal: value at most (or at least) goal.
    bool atMost = true;
    double goal = 0.0;
    // Where the figure could not be had: a benchmark it needs failed or measured nothing.
    bool missing = false;
    // Where a benchmark it needs was not run (a filtered run): neither met nor missed.
    bool notRun = false;

    bool met() const { return !missing && !notRun && (atMost ? value <= goal : value >= goal); }
    bool missed() const { return !notRun && !met(); }
};

std::vector<Figure> figuresOf(const Results& results);

// The table, one figure a line; answers the number of goals missed (figures not run are not
// counted).
int printTable(const std::vector<Figure>& figures);

} // namespace quarn::bench
