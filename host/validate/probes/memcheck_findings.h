// The child's side of --memcheck: what the host's boundary finds undefined (host/core/
// memcheck.h) becomes findings of the check running, each named by what crossed.
#pragma once

#include "host/validate/child/check_run.h"

namespace quarn::host::validate {

// For the life of this object, and only under Valgrind, undefined values crossing into the
// host fail run, each different one once.
class MemcheckFindings {
public:
    explicit MemcheckFindings(CheckRun& run);
    ~MemcheckFindings();
    MemcheckFindings(const MemcheckFindings&) = delete;
    MemcheckFindings& operator=(const MemcheckFindings&) = delete;
};

// A description line the module answered, checked for undefined bytes under Valgrind; the
// same line back.
const char* checkedDescription(const char* line);

// The cost budgets under Valgrind, whose memcheck runs a module tens of times slower: what a
// budget is to say about a plain run.
Budgets budgetsUnderMemcheck(const Budgets& budgets);

} // namespace quarn::host::validate
