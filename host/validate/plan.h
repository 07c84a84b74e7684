// Which checks run: each module's server table as a child read it, the checks that apply to
// each server at the chosen level, under each seed, as --only and --server choose them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/validate/child/child_command_line.h"
#include "host/validate/options.h"
#include "host/validate/verdicts.h"

namespace quarn::host::validate {

// A module's server table as a child read it, or the reason it could not be read.
struct ModulePlan {
    std::string path;
    std::vector<ServerClasses> servers;
    std::optional<std::string> refusal; // the loader's message: not a module
    std::optional<Result> loadFailure;  // the module crashed or hung while being listed
};

ModulePlan planModule(const ChildCommand& command, const std::string& module,
                      double timeoutSeconds);

// One check of one server (or of the module) under one seed, its result still to come.
struct PlannedCheck {
    Result result;
    ServerClasses server;
    // Known without a child: the module failed while its table was listed.
    bool decided = false;
};

// Every check that applies, in the order they are run and reported.
std::vector<PlannedCheck> planChecks(const Options& options, const std::vector<ModulePlan>& plans);

// Whether a name matches a pattern of '*' and '?'.
bool matches(const std::string& pattern, const std::string& name);

// Why a selection by --only, --server and --level is empty, listing what exists; empty when
// every pattern matches something that runs (servers are judged only when plans are given).
std::string selectionProblem(const Options& options, const std::vector<ModulePlan>& plans);

} // namespace quarn::host::validate
