// One child process of the validator, as the parent runs it: a scratch folder of its own (its
// working folder, its record, the sanitizer's log files), removed whatever way the child ends,
// and what the child came to.
#pragma once

#include <string>
#include <vector>

#include "host/validate/child/child_process.h"
#include "host/validate/child/child_record.h"

namespace quarn::host::validate {

struct ChildRun {
    ChildOutcome outcome;
    RecordRead record;
    // The first lines of each report a sanitizer wrote into its log files.
    std::vector<std::string> sanitizerReport;
    // The first lines of Valgrind's log, under --memcheck (memcheck_run.h).
    std::vector<std::string> memcheckReport;
};

// Runs program with words and "--scratch FOLDER" after them; a sanitizer runtime in the child
// writes its reports into that folder. environment is laid over this process's own.
ChildRun runCheckChild(const std::string& program, std::vector<std::string> words,
                       double timeoutSeconds, const EnvironmentChanges& environment = {});

// The parent's side: removes the scratch folders of the children still running, for a
// validator that is being stopped (endChildrenWhenStopped kills the children first).
void removeScratchFolders();

// The names of the scratch folder's parts, for the child's side.
constexpr const char* recordFileName = "record";
constexpr const char* workFolderName = "work";
constexpr const char* memcheckLogName = "memcheck";

} // namespace quarn::host::validate
