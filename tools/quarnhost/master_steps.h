// The steps of quarnhost master, in the order their options stood on the command line: a
// command per --command, a file's lines per --commands, events with their data, clicks and
// file choices at the panel.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "host/masters/master_session.h"

namespace quarn::tool {

// What each option gathered, in the order given.
struct StepTexts {
    std::vector<std::string> commands;
    std::vector<std::string> commandFiles;
    std::vector<std::string> events;
    std::vector<std::string> clicks;
    std::vector<std::string> choices;
};

// Throws UsageError for an event that does not read, a commands file that cannot be read or a
// choice that is not LABEL=PATH.
std::vector<host::MasterStep> stepsInOrder(const CLI::App& command, const StepTexts& texts);

} // namespace quarn::tool
