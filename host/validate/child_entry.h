// The child's side of the validator: the one task its command line asks for (the module's
// server table, or one check of one server), run in this process, its verdict written last in
// the record of the scratch folder the parent made (without one, run by hand: onto standard
// error).
#pragma once

#include "host/validate/child/child_command_line.h"

namespace quarn::host::validate {

// Answers the child's exit code: 0 once the verdict is written, 2 for a check that does not
// exist.
int runChildTask(const ChildTask& task);

} // namespace quarn::host::validate
