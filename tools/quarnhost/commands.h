// The verbs of quarnhost. Each adds its subcommand to the program and runs it when chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

#include "host/run/host.h"

namespace quarn::tool {

// A verb: its subcommand, and what runs when it is chosen (answering the exit code).
struct Verb {
    CLI::App* command;
    std::function<int()> run;
};

// Whether this build can write the PNG file at path, its folder made; when it cannot, says so
// on standard error.
bool canWritePng(const std::string& path);

// Loads a module file for a verb; a refused file is reported on standard error and gives null.
const host::LoadedModule* loadModule(host::Host& host, const std::string& path);

Verb addListCommand(CLI::App& app);
Verb addPanelCommand(CLI::App& app);
Verb addEvalCommand(CLI::App& app);
Verb addDumpCommand(CLI::App& app);
Verb addMasterCommand(CLI::App& app);
Verb addValidateCommand(CLI::App& app);
// A child of quarnhost validate (the words after "validate" hold --child or --child-list): its
// task run, answering the exit code; nothing for any other command line.
std::optional<int> runValidateChild(int argc, char** argv);
Verb addDescribeCommand(CLI::App& app);
// Native builds only: the renderer needs Embree.
Verb addRenderCommand(CLI::App& app);
Verb addDemoCommand(CLI::App& app);
// quarnhost studio where the build has it (native, with the renderer and cpp-httplib);
// elsewhere a verb that says it is not in this build.
Verb addStudioCommand(CLI::App& app);

} // namespace quarn::tool
