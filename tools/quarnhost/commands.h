// The verbs of quarnhost. Each adds its subcommand to the program and runs it when chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace quarn::tool {

// A verb: its subcommand, and what runs when it is chosen (answering the exit code).
struct Verb {
    CLI::App* command;
    std::function<int()> run;
};

Verb addListCommand(CLI::App& app);
Verb addDumpCommand(CLI::App& app);

} // namespace quarn::tool
