// quarnhost master: one master of a module through one host run. The master is created, hears
// the commands and events given, in their order on the command line, has its options panel
// opened (the clicks and file choices given play the user), and is destroyed when the run
// ends.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/server_names.h"
#include "host/masters/master_session.h"
#include "host/platform/platform_record.h"
#include "host/run/host.h"
#include "tools/quarnhost/chosen_file.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/master_report.h"
#include "tools/quarnhost/master_steps.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

struct MasterOptions {
    std::string module;
    std::string server;
    StepTexts texts;
    bool options = false;
    std::string output;
    bool json = false;
    std::string scene;
    std::string settings;
    std::vector<host::MasterStep> steps;
};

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
        sayError("quarnhost: %s\n", error.what());
        printMessages(host, std::cerr);
        return 1;
    }
    host::MasterRunReport run;
    try {
        session->setFileChooser(chooseFileToSave);
        run = session->run(options.steps, options.options, options.output);
    } catch (const host::MasterError& error) {
        sayError("quarnhost: %s\n", error.what());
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
    master->add_option("--command", options->texts.commands, "A command the user issues (event 1)")
        ->allow_extra_args(false);
    master
        ->add_option("--commands", options->texts.commandFiles, "A file of commands, one per line")
        ->allow_extra_args(false);
    master
        ->add_option("--event", options->texts.events,
                     "CODE, CODE=TEXT or CODE=#NUMBER: an event with its data")
        ->allow_extra_args(false);
    master->add_flag("--options", options->options, "Open the master's options panel");
    master->add_option("--click", options->texts.clicks, "LABEL: click a button of the panel")
        ->allow_extra_args(false);
    master
        ->add_option("--choose", options->texts.choices,
                     "LABEL=PATH: choose PATH in the file requester of a file button")
        ->allow_extra_args(false);
    master->add_option("-o,--output", options->output, "Draw the panel into this PNG file");
    master->add_option("--settings", options->settings,
                       "The host's settings directory (default: the user's own)");
    master->add_flag("--json", options->json, "Print one JSON object");
    addSceneOption(*master, options->scene);
    return {master, [options, master] {
                try {
                    options->steps = stepsInOrder(*master, options->texts);
                    return runMaster(*options);
                } catch (const UsageError& error) {
                    sayError("quarnhost: %s\n", error.what());
                    return 2;
                }
            }};
}

} // namespace quarn::tool
