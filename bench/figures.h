// The table that make bench prints: each figure from the run's results, its goal, and a mark
// where the goal is missed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarn::bench {

// What one benchmark measured: real time per iteration in nanoseconds, and its counters.
struct Measured {
    double nanoseconds = 0.0;
    std::map<std::string, double> counters;
};

using Results = std::map<std::string, Measured>;

struct Figure {
    std::string name;
    double value = 0.0;
    std::string unit;
    // The goal: value at most (or at least) goal.
    bool atMost = true;
    double goal = 0.0;
    // Where the figure could not be had (a benchmark missing or failed).
    bool missing = false;

    bool met() const { return !missing && (atMost ? value <= goal : value >= goal); }
};

std::vector<Figure> figuresOf(const Results& results);

// The table, one figure a line; answers the number of goals missed.
int printTable(const std::vector<Figure>& figures);

} // namespace quarn::bench
