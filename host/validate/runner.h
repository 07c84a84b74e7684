// The validator's side in the parent process: the plan of checks for each module, each check
// run in a child of its own with a watchdog, side by side, and what each child's end means.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/validate/check.h"
#include "host/validate/child_process.h"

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

// A module's server table as a child read it, or the reason it could not be read.
struct ModulePlan {
    std::string path;
    std::vector<ServerClasses> servers;
    std::optional<std::string> refusal; // the loader's message: not a module
    std::optional<Result> loadFailure;  // the module crashed or hung while being listed
};

// How to start the program again as a child: the program and the verb's words before the
// module ("validate").
struct ChildCommand {
    std::string program;
    std::vector<std::string> verb;
    // Laid over this process's environment in every child.
    EnvironmentChanges environment;
};

ModulePlan planModule(const ChildCommand& command, const std::string& module,
                      double timeoutSeconds);

// Runs every check that applies; progress is told after each check ends (from the calling
// thread only).
std::vector<Result>
runChecks(const ChildCommand& command, const Options& options, const std::vector<ModulePlan>& plans,
          const std::function<void(const Result&, std::size_t done, std::size_t all)>& progress);

// Whether a name matches a pattern of '*' and '?'.
bool matches(const std::string& pattern, const std::string& name);

// The command that replays one result alone.
std::string replayCommand(const Result& result, const Options& options);

// Why a selection by --only, --server and --level is empty, listing what exists; empty when
// every pattern matches something that runs (servers are judged only when plans are given).
std::string selectionProblem(const Options& options, const std::vector<ModulePlan>& plans);

// The child's side: lists the server table of the module, or the loader's refusal, in the
// record of the scratch folder the parent made (empty: run by hand, onto standard error).
int listServersHere(const std::string& module, const std::string& scratch);
// The child's side: runs one check and writes its verdict last.
int runOneHere(const std::string& module, const std::string& checkId, const ServerClasses& server,
               std::uint64_t seed, int level, const Budgets& budgets, const std::string& scratch);

} // namespace quarn::host::validate
