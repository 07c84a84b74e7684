// What the person running the validator chose: the modules, how thorough, under which seeds,
// which checks and servers, how many side by side, and what the module may cost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/validate/child/check_run.h"

namespace quarn::host::validate {

struct Options {
    std::vector<std::string> modules;
    int level = 5;
    std::uint64_t seed = 0;
    int repeat = 1;
    std::vector<std::string> only;    // patterns of check names ('*' and '?')
    std::vector<std::string> servers; // patterns of server names
    double timeoutSeconds = 0.0;      // 0: by level
    int jobs = 1;
    Budgets budgets;
    // The children run with the modules' sanitizer runtime preloaded.
    bool sanitize = false;
    // The children run under Valgrind's memcheck (memcheck_run.h).
    bool memcheck = false;
    // Warnings fail their checks.
    bool strict = false;
    // The validator as it was invoked (its argv[0]), for replay lines that run as printed.
    std::string invokedAs = "quarnhost";
};

// The time a check may take before the watchdog ends it.
double timeoutFor(const Options& options);

} // namespace quarn::host::validate
