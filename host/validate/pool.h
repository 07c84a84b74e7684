// The checks run side by side: --jobs worker threads, each starting one child at a time under
// the watchdog, while the calling thread tells of progress.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "host/validate/child/child_command_line.h"
#include "host/validate/options.h"
#include "host/validate/plan.h"
#include "host/validate/verdicts.h"

namespace quarn::host::validate {

// Runs every check that applies; progress is told after each check ends (from the calling
// thread only).
std::vector<Result>
runChecks(const ChildCommand& command, const Options& options, const std::vector<ModulePlan>& plans,
          const std::function<void(const Result&, std::size_t done, std::size_t all)>& progress);

} // namespace quarn::host::validate
