// How a run starts its children: the validator itself, under Valgrind's memcheck or with the
// modules' sanitizer runtime preloaded, as the person running it asked.
#pragma once

#include <stdexcept>
#include <string>

#include "host/validate/child/child_command_line.h"
#include "host/validate/options.h"
#include "host/validate/plan.h"

namespace quarn::host::validate {

// The children cannot run as asked here; what() says why and what to do instead.
class ChildrenRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command every child of the run starts with (program is the validator's own file); throws
// ChildrenRefused.
ChildCommand childrenCommand(const Options& run, const std::string& program);

// A module that could not be listed because it needs a sanitizer's runtime: the finding says to
// validate it with --sanitize.
void suggestSanitize(ModulePlan& plan, bool sanitize);

} // namespace quarn::host::validate
