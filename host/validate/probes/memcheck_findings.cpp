#include "host/validate/probes/memcheck_findings.h"

#include <mutex>
#include <set>
#include <string>

#include "host/core/memcheck.h"

namespace quarn::host::validate {

namespace {

// Valgrind runs one thread at a time, but render threads may still report in turn.
std::mutex findingsMutex;
CheckRun* findingsRun = nullptr;
std::set<std::string> findingsTold;
constexpr std::size_t mostFindings = 8;

void failOnce(const std::string& finding) {
    const std::lock_guard lock(findingsMutex);
    if (findingsRun == nullptr || findingsTold.size() >= mostFindings ||
        !findingsTold.insert(finding).second) {
        return;
    }
    findingsRun->fail("memcheck: an undefined value crossed into the host: " + finding +
                      " (Valgrind's report below says where the module left it unset)");
}

} // namespace

MemcheckFindings::MemcheckFindings(CheckRun& run) {
    if (!memcheck::running()) {
        return;
    }
    {
        const std::lock_guard lock(findingsMutex);
        findingsRun = &run;
        findingsTold.clear();
    }
    memcheck::setSink(&failOnce);
}

MemcheckFindings::~MemcheckFindings() {
    memcheck::setSink(nullptr);
    const std::lock_guard lock(findingsMutex);
    findingsRun = nullptr;
}

const char* checkedDescription(const char* line) {
    memcheck::checkText(line, [] { return std::string("the description line"); });
    return line;
}

Budgets budgetsUnderMemcheck(const Budgets& budgets) {
    constexpr double slowdown = 100.0;
    Budgets slowed = budgets;
    slowed.evaluationSeconds *= slowdown;
    slowed.startupSeconds *= slowdown;
    return slowed;
}

} // namespace quarn::host::validate
