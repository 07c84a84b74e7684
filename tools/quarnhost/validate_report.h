// What quarnhost validate prints: each failure with the command that replays it, a table of
// servers by check family, and the same results as JSON or JUnit XML for machines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/validate/plan.h"

namespace quarn::tool {

void printFailures(std::ostream& out, const std::vector<host::validate::Result>& results,
                   const host::validate::Options& options);
// Every check with its family, its level and what it proves; as JSON with json.
void printCheckList(std::ostream& out, bool json);
void printTable(std::ostream& out, const std::vector<host::validate::ModulePlan>& plans,
                const std::vector<host::validate::Result>& results);
void printJson(std::ostream& out, const host::validate::Options& options,
               const std::vector<host::validate::Result>& results);
// Throws std::runtime_error when the file cannot be written.
void writeJUnit(const std::string& path, const host::validate::Options& options,
                const std::vector<host::validate::Result>& results);

} // namespace quarn::tool
