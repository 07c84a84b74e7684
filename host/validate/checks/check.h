// The validator's checks: each proves one part of the host's contract for one server (or for
// the module as a whole), runs alone in a child process, and is replayed by its name, server
// and seed.
#pragma once

#include <string>
#include <vector>

#include "host/validate/child/check_run.h"
#include "host/validate/child/child_record.h"

namespace quarn::host::validate {

enum class Family { Module, Instances, Globals, Persistence, Panels, Nodes, Masters, Faults };

const char* familyName(Family family);
const std::vector<Family>& allFamilies();

struct Check {
    const char* id; // "family.name"
    Family family;
    // The lowest level that runs it: level 1 is a smoke run of seconds, costly checks come later.
    int level;
    // One line: what passing proves.
    const char* proves;
    // Whether it applies to a server with these classes; module-wide checks get an empty name.
    bool (*applies)(const ServerClasses& server);
    void (*run)(CheckRun& run);
    // Module-wide: runs once per module, not per server.
    bool moduleWide = false;
};

// Every check, in the order they run and are listed.
const std::vector<Check>& allChecks();
const Check* findCheck(const std::string& id);

// The checks of each family (one file each).
std::vector<Check> moduleChecks();
std::vector<Check> instanceChecks();
std::vector<Check> globalChecks();
std::vector<Check> persistenceChecks();
std::vector<Check> panelChecks();
std::vector<Check> nodeChecks();
std::vector<Check> outputChecks();
std::vector<Check> costChecks();
std::vector<Check> masterChecks();
std::vector<Check> faultChecks();
std::vector<Check> twinChecks();
std::vector<Check> laneChecks();

// Runs one check in this process, catching what escapes it; its steps and findings go to the
// child's record (child_record.h). Answers the verdict, which the caller writes last.
Verdict runCheckHere(const Check& check, CheckRun& run);

} // namespace quarn::host::validate
