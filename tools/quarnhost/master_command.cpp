// quarnhost master: one master of a module through one host run. The master is created, hears
// the commands and events given, in their order on the command line, has its options panel
// opened (the clicks and file choices given play the user), and is destroyed when the run
// ends.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/core/hex_word.h"
#include "host/core/server_names.h"
#include "host/masters/master_session.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/panel_description.h"
#include "host/platform/platform_record.h"
#include "host/run/host.h"
#include "tools/quarnhost/chosen_file.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/eval_session.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/text_values.h"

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
    if (!readWhole(digits, number) || number > UINTPTR_MAX) {
        throw UsageError("--event '" + event + "': '#" + digits + "' is not a number from 0 to " +
                         std::to_string(UINTPTR_MAX) +
                         " (CODE=#NUMBER; see quarnhost master --help)");
    }
    return static_cast<std::uintptr_t>(number);
}

Step parseEvent(const std::string& text) {
    Step step{Step::Kind::Event, {}, 0, false, 0, {}};
    const std::string::size_type equals = text.find('=');
    const std::string code = trim(text.substr(0, equals));
    if (!readWhole(code, step.code)) {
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
        if (!trim(line).empty()) {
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

// What the panel showed, line by line.
std::vector<std::string> panelLines(const host::MasterPanelReport& panel) {
    std::vector<std::string> lines;
    for (const host::ControlDescription& control : panel.controls) {
        if (!panel.classic) {
            // A control with data but no value now reads "(none)", as the panel shows it.
            lines.push_back(control.kind + " '" + control.label + "'" +
                            (control.hasData ? ": " + control.shown.value_or("(none)") : ""));
        } else if (control.kind == host::kindName(host::ClassicControlKind::ListBox)) {
            lines.push_back("list '" + control.label + "': " + std::to_string(control.rows.size()) +
                            " rows");
            for (const std::string& row : control.rows) {
                lines.push_back("  " + host::shownRow(row));
            }
        } else {
            lines.push_back(
                std::string(control.kind == host::kindName(host::ClassicControlKind::Button)
                                ? "button"
                                : "file button") +
                " '" + control.label + "'");
        }
    }
    return lines;
}

nlohmann::ordered_json controlsJson(const host::MasterPanelReport& panel) {
    nlohmann::ordered_json controls = nlohmann::ordered_json::array();
    for (const host::ControlDescription& control : panel.controls) {
        if (!panel.classic) {
            const std::string shown = control.hasData ? control.shown.value_or("(none)") : "";
            controls.push_back({{"class", control.kind},
                                {"label", control.label},
                                {"value", control.hasData ? nlohmann::ordered_json(shown)
                                                          : nlohmann::ordered_json(nullptr)}});
            continue;
        }
        nlohmann::ordered_json entry{{"kind", control.kind}, {"label", control.label}};
        if (control.kind == host::kindName(host::ClassicControlKind::ListBox)) {
            entry["rows"] = control.rows;
        }
        controls.push_back(std::move(entry));
    }
    return controls;
}

nlohmann::ordered_json eventData(const host::MasterEventReport& event) {
    if (const auto* text = std::get_if<std::string>(&event.data)) {
        return *text;
    }
    if (const auto* number = std::get_if<unsigned long long>(&event.data)) {
        return *number;
    }
    return nullptr;
}

// A text on one line: line feeds shown as \n.
std::string oneLine(const std::string& text) {
    std::string shown;
    for (char c : text) {
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return shown;
}

// What the master asked of the platform: the registry, Growl, sounds.
void printPlatform(const host::PlatformRecord& did) {
    for (const host::RegistryWrite& write : did.registryWrites) {
        std::cout << "registry " << write.key << " "
                  << (write.name.empty() ? std::string("(default)") : "'" + write.name + "'")
                  << " = " << host::registryTypeName(write.type) << " "
                  << host::registryValueText(write.type, write.data) << ", " << write.data.size()
                  << (write.data.size() == 1 ? " byte\n" : " bytes\n");
    }
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        if (change.set) {
            std::cout << "growl registered '" << change.application << "' with "
                      << change.notifications.size()
                      << " notifications: " << joinNames(change.notifications) << '\n';
        }
    }
    for (const host::GrowlPost& post : did.growlPosts) {
        std::cout << "growl notification '" << post.name << "'"
                  << (post.registered ? "" : " (not registered)") << ": title '"
                  << oneLine(post.title) << "', description '" << oneLine(post.description)
                  << "'\n";
    }
    for (const host::SoundPlay& sound : did.sounds) {
        std::cout << "sound '" << sound.sound << "', flags " << host::hexWord(sound.flags) << '\n';
    }
    // Withdrawals come as the run ends, after everything above.
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        if (!change.set) {
            std::cout << "growl delegate withdrawn\n";
        }
    }
}

nlohmann::ordered_json platformJson(const host::PlatformRecord& did) {
    nlohmann::ordered_json delegates = nlohmann::ordered_json::array();
    for (const host::GrowlDelegateChange& change : did.growlDelegates) {
        delegates.push_back(change.set
                                ? nlohmann::ordered_json{{"application", change.application},
                                                         {"notifications", change.notifications}}
                                : nlohmann::ordered_json(nullptr));
    }
    nlohmann::ordered_json posts = nlohmann::ordered_json::array();
    for (const host::GrowlPost& post : did.growlPosts) {
        posts.push_back({{"name", post.name},
                         {"title", post.title},
                         {"description", post.description},
                         {"registered", post.registered}});
    }
    nlohmann::ordered_json sounds = nlohmann::ordered_json::array();
    for (const host::SoundPlay& sound : did.sounds) {
        sounds.push_back({{"sound", sound.sound}, {"flags", sound.flags}});
    }
    nlohmann::ordered_json writes = nlohmann::ordered_json::array();
    for (const host::RegistryWrite& write : did.registryWrites) {
        writes.push_back({{"key", write.key},
                          {"name", write.name},
                          {"type", host::registryTypeName(write.type)},
                          {"value", host::registryValueText(write.type, write.data)},
                          {"bytes", write.data.size()}});
    }
    return {{"growlDelegates", delegates},
            {"growlNotifications", posts},
            {"sounds", sounds},
            {"registryWrites", writes}};
}

void printText(const MasterOptions& options, const host::MasterRunReport& run,
               const host::Host& host) {
    const unsigned int flags = run.flags;
    const auto& events = run.events;
    const host::MasterPanelReport& panel = run.panel;
    int commands = 0;
    int undelivered = 0;
    for (const host::MasterEventReport& event : events) {
        commands += event.code == LWEVENT_COMMAND ? 1 : 0;
        undelivered += event.delivered ? 0 : 1;
    }
    std::cout << "master '" << options.server << "', flags " << flags << ": " << commands
              << " commands, " << events.size() - static_cast<std::size_t>(commands)
              << " other events, " << undelivered << " not delivered\n";
    if (panel.opened) {
        if (!panel.title.empty()) {
            std::cout << "panel '" << panel.title << "'\n";
        }
        for (const std::string& action : panel.actions) {
            std::cout << action << '\n';
        }
        for (const std::string& line : panelLines(panel)) {
            std::cout << line << '\n';
        }
        if (!options.output.empty()) {
            std::cout << options.output << ": " << panel.width << " x " << panel.height
                      << " pixels\n";
        }
    }
    printPlatform(run.platform);
    printMessages(host, std::cerr);
    for (const std::string& fault : host.lwpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
    for (const std::string& fault : host.xpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
}

void printJson(const MasterOptions& options, const host::MasterRunReport& run,
               const host::Host& host) {
    const host::MasterPanelReport& panel = run.panel;
    nlohmann::ordered_json eventList = nlohmann::ordered_json::array();
    for (const host::MasterEventReport& event : run.events) {
        eventList.push_back({{"code", event.code},
                             {"data", eventData(event)},
                             {"delivered", event.delivered},
                             {"result", event.result}});
    }
    nlohmann::ordered_json panelJson = nullptr;
    if (panel.opened) {
        panelJson = {{"kind", panel.classic ? "classic" : "xpanel"},
                     {"title", panel.title},
                     {"actions", panel.actions},
                     {"controls", controlsJson(panel)}};
        if (!options.output.empty()) {
            panelJson["image"] = {
                {"file", options.output}, {"width", panel.width}, {"height", panel.height}};
        }
    }
    std::vector<std::string> faults = host.lwpanels().faults();
    faults.insert(faults.end(), host.xpanels().faults().begin(), host.xpanels().faults().end());
    const nlohmann::ordered_json document{
        {"server", options.server}, {"type", run.type},
        {"flags", run.flags},       {"events", eventList},
        {"panel", panelJson},       {"messages", messagesJson(host)},
        {"faults", faults},         {"platform", platformJson(run.platform)}};
    std::cout << document.dump(2) << '\n';
}

int runMaster(const MasterOptions& options) {
    if (!options.output.empty() && !canWritePng(options.output)) {
        return 1;
    }
    host::Host host;
    if (!prepareScene(host, options.scene)) {
        return 1;
    }
    if (!options.settings.empty()) {
        // Only the settings are the caller's; the other kinds live for this run.
        useDirectories(host, options.settings);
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
        printJson(options, run, host);
    } else {
        printText(options, run, host);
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
