// quarnhost master: one master of a module through one host run. The master is created, hears
// the commands and events given, in their order on the command line, has its options panel
// opened (the clicks and file choices given play the user), and is destroyed when the run
// ends.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/server_names.h"
#include "host/core/text_values.h"
#include "host/masters/master_session.h"
#include "host/platform/platform_record.h"
#include "host/run/host.h"
#include "tools/quarnhost/chosen_file.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/master_report.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

using Step = host::MasterStep;

struct MasterOptions {
    std::string module;
    std::string server;
    std::vector<std::string> commands;
    std::vector<std::string> commandFiles;
    std::vector<std::string> events;
    std::vector<std::string> clicks;
    std::vector<std::string> choices;
    bool options = false;
    std::string output;
    bool json = false;
    std::string scene;
    std::string settings;
    std::vector<Step> steps;
};

// The number of CODE=#NUMBER, which travels in the data pointer itself.
std::uintptr_t eventNumber(const std::string& event, const std::string& digits) {
    unsigned long long number = 0;
    if (!host::readWhole(digits, number) || number > UINTPTR_MAX) {
        throw UsageError("--event '" + event + "': '#" + digits + "' is not a number from 0 to " +
                         std::to_string(UINTPTR_MAX) +
                         " (CODE=#NUMBER; see quarnhost master --help)");
    }
    return static_cast<std::uintptr_t>(number);
}

Step parseEvent(const std::string& text) {
    Step step{Step::Kind::Event, {}, 0, false, 0, {}};
    const std::string::size_type equals = text.find('=');
    const std::string code = host::trim(text.substr(0, equals));
    if (!host::readWhole(code, step.code)) {
        throw UsageError("--event '" + text + "': '" + code + "' is not an event code");
    }
    if (equals == std::string::npos) {
        return step;
    }
    step.text = text.substr(equals + 1);
    if (!step.text.empty() && step.text[0] == '#') {
        step.value = eventNumber(text, step.text.substr(1));
        step.number = true;
    }
    return step;
}

// Commands of a file, one per line; blank lines are passed over.
std::vector<std::string> readCommands(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw UsageError("cannot read commands from '" + path + "'");
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!host::trim(line).empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The steps in the order their options stood on the command line.
std::vector<Step> stepsInOrder(const CLI::App& command, const MasterOptions& options) {
    std::vector<Step> steps;
    std::size_t commands = 0;
    std::size_t files = 0;
    std::size_t events = 0;
    std::size_t clicks = 0;
    std::size_t choices = 0;
    for (const CLI::Option* option : command.parse_order()) {
        const std::string& name = option->get_name();
        if (name == "--command") {
            steps.push_back(
                {Step::Kind::Command, options.commands.at(commands++), 0, false, 0, {}});
        } else if (name == "--commands") {
            for (const std::string& line : readCommands(options.commandFiles.at(files++))) {
                steps.push_back({Step::Kind::Command, line, 0, false, 0, {}});
            }
        } else if (name == "--event") {
            steps.push_back(parseEvent(options.events.at(events++)));
        } else if (name == "--click") {
            steps.push_back({Step::Kind::Click, options.clicks.at(clicks++), 0, false, 0, {}});
        } else if (name == "--choose") {
            const std::string& choice = options.choices.at(choices++);
            const std::string::size_type equals = choice.find('=');
            if (equals == std::string::npos) {
                throw UsageError("--choose '" + choice + "' is not LABEL=PATH");
            }
            steps.push_back({Step::Kind::Choose, choice.substr(0, equals), 0, false, 0,
                             choice.substr(equals + 1)});
        }
    }
    return steps;
}

int runMaster(const MasterOptions& options) {
    if (!options.output.empty() && !canWritePng(options.output)) {
        return 1;
    }
    host::Host host;
    if (!prepareScene(host, options.scene, options.settings)) {
        return 1;
    }
    const host::PlatformRecord before = host::platformRecord();
    const host::LoadedModule* module = loadModule(host, options.module);
    if (module == nullptr) {
        return 1;
    }
    if (module->find(LWMASTER_HANDLER_CLASS, options.server) == nullptr) {
        throw UsageError("module '" + options.module + "' " +
                         host::noSuchServer(*module, options.server, LWMASTER_HANDLER_CLASS));
    }
    std::optional<host::MasterSession> session;
    try {
        session.emplace(host.masters(), host.lwpanels(), host.xpanels(), *module, options.server,
                        before);
    } catch (const host::MasterError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        printMessages(host, std::cerr);
        return 1;
    }
    host::MasterRunReport run;
    try {
        session->setFileChooser(chooseFileToSave);
        run = session->run(options.steps, options.options, options.output);
    } catch (const host::MasterError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        return 1;
    } catch (const std::out_of_range& error) {
        throw UsageError(error.what());
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    if (options.json) {
        printMasterRunJson(options.server, options.output, run, host);
    } else {
        printMasterRun(options.server, options.output, run, host);
    }
    return 0;
}

} // namespace

Verb addMasterCommand(CLI::App& app) {
    auto options = std::make_shared<MasterOptions>();
    CLI::App* master = app.add_subcommand(
        "master", "Run one master for a host run: commands, events, its options panel");
    master->add_option("module", options->module, "The module file")->required();
    master->add_option("server", options->server, "The master's server name")->required();
    master->add_option("--command", options->commands, "A command the user issues (event 1)")
        ->allow_extra_args(false);
    master->add_option("--commands", options->commandFiles, "A file of commands, one per line")
        ->allow_extra_args(false);
    master
        ->add_option("--event", options->events,
                     "CODE, CODE=TEXT or CODE=#NUMBER: an event with its data")
        ->allow_extra_args(false);
    master->add_flag("--options", options->options, "Open the master's options panel");
    master->add_option("--click", options->clicks, "LABEL: click a button of the panel")
        ->allow_extra_args(false);
    master
        ->add_option("--choose", options->choices,
                     "LABEL=PATH: choose PATH in the file requester of a file button")
        ->allow_extra_args(false);
    master->add_option("-o,--output", options->output, "Draw the panel into this PNG file");
    master->add_option("--settings", options->settings,
                       "The host's settings directory (default: the user's own)");
    master->add_flag("--json", options->json, "Print one JSON object");
    addSceneOption(*master, options->scene);
    return {master, [options, master] {
                try {
                    options->steps = stepsInOrder(*master, *options);
                    return runMaster(*options);
                } catch (const UsageError& error) {
                    std::fprintf(stderr, "quarnhost: %s\n", error.what());
                    return 2;
                }
            }};
}

} // namespace quarn::tool
