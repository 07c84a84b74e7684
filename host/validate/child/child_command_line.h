// The child's command line, both sides: what the parent asks of one child (a module's server
// table, or one check of one server), written as words after the verb and read back in the
// child. The words are those a person types to run a check by hand (docs/validate.md), so the
// budgets travel in the units of the validator's own options: milliseconds and KiB.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/validate/child/check_run.h"
#include "host/validate/child/child_process.h"

namespace quarn::host::validate {

struct ChildTask {
    std::string module;
    // The check to run; empty: list the module's server table.
    std::string check;
    // The server under test; no name for a module-wide check.
    ServerClasses server;
    std::uint64_t seed = 0;
    int level = 5;
    Budgets budgets;
    // The folder the parent made for the child (check_child.h); empty for a check run by hand.
    std::string scratch;

    bool listsServers() const { return check.empty(); }
};

// How to start the program again as a child: the program and the verb's words before the
// task's own ("validate"); the environment is laid over this process's in every child.
struct ChildCommand {
    std::string program;
    std::vector<std::string> verb;
    EnvironmentChanges environment;
};

// The task's words after the verb. The scratch folder is left out: runCheckChild adds it.
std::vector<std::string> childWords(const ChildTask& task);

// Words that make no task: what() names the word and what is wrong with it.
class ChildWordsError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Whether the verb's words ask for a child's task (--child or --child-list among them).
bool asksForChild(const std::vector<std::string>& words);

// The task that the verb's words ask for. Throws ChildWordsError for an unknown option, a
// missing or unreadable value, a level outside 1 to 10, or not exactly one module.
ChildTask readChildWords(const std::vector<std::string>& words);

} // namespace quarn::host::validate
