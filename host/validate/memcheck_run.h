// The parent's side of --memcheck: every child of the validator run under Valgrind's memcheck,
// its log in the child's scratch folder, where the parent reads it as it reads a sanitizer's.
#pragma once

#include <string>

#include "host/validate/child/child_command_line.h"
#include "host/validate/options.h"

namespace quarn::host::validate {

// Why the checks cannot run under memcheck here (Windows, a validator built with a sanitizer,
// no valgrind on the PATH, a module built with a sanitizer); empty when they can.
std::string memcheckProblem(const Options& options);

// The option's help: what it does, or why it is not in this build.
std::string memcheckHelp();

// The same child run by valgrind (found on the PATH) with memcheck.
ChildCommand underMemcheck(const ChildCommand& command);

// A check's default time limit under memcheck: Valgrind runs a module tens of times slower,
// and each child starts Valgrind anew.
constexpr double memcheckTimeScale = 10.0;

} // namespace quarn::host::validate
