// What each check came to: a child's end read as a result, a run's warnings made failures
// under --strict, and the one command that replays a result alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/validate/checks/check.h"
#include "host/validate/child/check_child.h"
#include "host/validate/options.h"

namespace quarn::host::validate {

// Warn: passed, with findings a sound module may legally have (a failure under --strict).
enum class Status { Pass, Warn, Fail, NotApplicable };
const char* statusName(Status status);

struct Result {
    std::string module;
    std::string server; // empty for the module as a whole
    const Check* check = nullptr;
    std::uint64_t seed = 0;
    Status status = Status::Pass;
    std::vector<std::string> findings;
    std::vector<std::string> warnings;
    // The last steps and, for a crash, what the child printed last.
    std::string detail;
    double seconds = 0.0;
    // What the child measured.
    std::vector<Cost> costs;
    std::vector<Figure> figures;
};

// What a child came to: only its record's last line is a verdict; its exit, a sanitizer's log
// files and its time decide the rest.
void judge(Result& result, const ChildRun& child);

// --strict: a result with warnings fails, each warning a finding.
void failWarnings(Result& result);

// The command that replays one result alone.
std::string replayCommand(const Result& result, const Options& options);

} // namespace quarn::host::validate
