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
#include <string>
#include <vector>

#include "host/run/host.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/panel_description.h"
#include "host/panels/png_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_renderer.h"
#include "host/platform/platform_record.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/eval_session.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/text_values.h"

namespace quarn::tool {

namespace {

// One step for the master or for the user at its panel, in command-line order.
struct Step {
    enum class Kind { Command, Event, Click, Choose } kind;
    std::string text; // the command, an event's data text, a label
    int code = 0;     // events
    bool number = false;
    std::uintptr_t value = 0; // an event's number, carried in the data pointer
    std::string path;         // Choose
};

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
    unsigned long long number = 0;
    if (step.text.size() > 1 && step.text[0] == '#' && readWhole(step.text.substr(1), number)) {
        step.number = true;
        step.value = static_cast<std::uintptr_t>(number);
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

struct EventReport {
    int code = 0;
    nlohmann::ordered_json data;
    bool delivered = false;
    double result = 0.0;
};

// What the panel showed once the user had taken the steps.
struct PanelReport {
    bool opened = false;
    std::string kind;
    std::string title;
    std::vector<std::string> actions;
    nlohmann::ordered_json controls = nlohmann::ordered_json::array();
    std::vector<std::string> lines;
    int width = 0;
    int height = 0;
};

bool isPanelStep(const Step& step) {
    return step.kind == Step::Kind::Click || step.kind == Step::Kind::Choose;
}

void writeImage(const host::Raster& raster, const std::string& output, PanelReport& report) {
    if (output.empty()) {
        return;
    }
    host::writePng(raster, output);
    report.width = raster.width();
    report.height = raster.height();
}

void playClassic(host::LWPanelDriver& user, const std::vector<Step>& steps,
                 const std::string& output, PanelReport& report) {
    report.opened = true;
    report.kind = "classic";
    report.title = user.panel().title;
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::Click) {
            user.click(step.text);
            report.actions.push_back("clicked '" + step.text + "'");
        } else if (step.kind == Step::Kind::Choose) {
            user.chooseFile(step.text, step.path);
            report.actions.push_back("chose '" + step.path + "' in '" + step.text + "'");
        }
    }
    for (const host::ControlDescription& control : host::describePanel(user).controls) {
        nlohmann::ordered_json entry{{"kind", control.kind}, {"label", control.label}};
        if (control.kind == host::kindName(host::ClassicControlKind::ListBox)) {
            entry["rows"] = control.rows;
            report.lines.push_back("list '" + control.label +
                                   "': " + std::to_string(control.rows.size()) + " rows");
            for (const std::string& row : control.rows) {
                report.lines.push_back("  " + host::shownRow(row));
            }
        } else {
            report.lines.push_back(
                std::string(control.kind == host::kindName(host::ClassicControlKind::Button)
                                ? "button"
                                : "file button") +
                " '" + control.label + "'");
        }
        report.controls.push_back(std::move(entry));
    }
    writeImage(user.draw(), output, report);
    user.close();
}

void playXPanel(host::Host& host, LWXPanelID panel, const std::vector<Step>& steps,
                const std::string& output, PanelReport& report) {
    host::XPanelDriver user(host.xpanels(), panel);
    report.opened = true;
    report.kind = "xpanel";
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::Choose) {
            throw UsageError("--choose: the options of this master are an XPanel, without file "
                             "buttons");
        }
        if (step.kind == Step::Kind::Click) {
            try {
                user.click(user.controlByLabel(step.text).id);
            } catch (const std::out_of_range& error) {
                throw UsageError(error.what());
            }
            report.actions.push_back("clicked '" + step.text + "'");
        }
    }
    for (const host::ControlDescription& control : host::describePanel(user).controls) {
        // A control with data but no value now reads "(none)", as the panel shows it.
        const std::string shown = control.hasData ? control.shown.value_or("(none)") : "";
        report.controls.push_back({{"class", control.kind},
                                   {"label", control.label},
                                   {"value", control.hasData ? nlohmann::ordered_json(shown)
                                                             : nlohmann::ordered_json(nullptr)}});
        report.lines.push_back(control.kind + " '" + control.label + "'" +
                               (control.hasData ? ": " + shown : ""));
    }
    writeImage(host::renderPanel(user), output, report);
    host.xpanels().destroy(panel);
}

EventReport send(host::Host& host, const Step& step) {
    EventReport report;
    std::vector<host::EventDelivery> deliveries;
    if (step.kind == Step::Kind::Command) {
        report.code = LWEVENT_COMMAND;
        report.data = step.text;
        deliveries = host.masters().command(step.text);
    } else {
        report.code = step.code;
        std::string text = step.text;
        void* data = nullptr;
        if (step.number) {
            report.data = static_cast<unsigned long long>(step.value);
            data = reinterpret_cast<void*>(step.value);
        } else if (!text.empty()) {
            report.data = text;
            data = text.data();
        }
        deliveries = host.masters().event(step.code, data);
    }
    report.delivered = !deliveries.empty();
    report.result = deliveries.empty() ? 0.0 : deliveries.front().result;
    return report;
}

std::vector<std::string> masterNames(const host::LoadedModule& module) {
    std::vector<std::string> names;
    for (const host::ServerInfo& server : module.servers()) {
        if (server.hostClass == LWMASTER_HANDLER_CLASS) {
            names.push_back(server.name);
        }
    }
    return names;
}

// A text on one line: line feeds shown as \n.
std::string oneLine(const std::string& text) {
    std::string shown;
    for (char c : text) {
        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return shown;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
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
        std::cout << "sound '" << sound.sound << "', flags " << hex(sound.flags) << '\n';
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

void printText(const MasterOptions& options, unsigned int flags,
               const std::vector<EventReport>& events, const PanelReport& panel,
               const host::Host& host, const host::PlatformRecord& did) {
    int commands = 0;
    int undelivered = 0;
    for (const EventReport& event : events) {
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
        for (const std::string& line : panel.lines) {
            std::cout << line << '\n';
        }
        if (!options.output.empty()) {
            std::cout << options.output << ": " << panel.width << " x " << panel.height
                      << " pixels\n";
        }
    }
    printPlatform(did);
    printMessages(host, std::cerr);
    for (const std::string& fault : host.lwpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
    for (const std::string& fault : host.xpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
}

void printJson(const MasterOptions& options, unsigned int flags, int type,
               const std::vector<EventReport>& events, const PanelReport& panel,
               const host::Host& host, const host::PlatformRecord& did) {
    nlohmann::ordered_json eventList = nlohmann::ordered_json::array();
    for (const EventReport& event : events) {
        eventList.push_back({{"code", event.code},
                             {"data", event.data},
                             {"delivered", event.delivered},
                             {"result", event.result}});
    }
    nlohmann::ordered_json panelJson = nullptr;
    if (panel.opened) {
        panelJson = {{"kind", panel.kind},
                     {"title", panel.title},
                     {"actions", panel.actions},
                     {"controls", panel.controls}};
        if (!options.output.empty()) {
            panelJson["image"] = {
                {"file", options.output}, {"width", panel.width}, {"height", panel.height}};
        }
    }
    std::vector<std::string> faults = host.lwpanels().faults();
    faults.insert(faults.end(), host.xpanels().faults().begin(), host.xpanels().faults().end());
    const nlohmann::ordered_json document{
        {"server", options.server}, {"type", type},
        {"flags", flags},           {"events", eventList},
        {"panel", panelJson},       {"messages", messagesJson(host)},
        {"faults", faults},         {"platform", platformJson(did)}};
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
        throw UsageError("module '" + options.module + "' has no master '" + options.server +
                         "'; its masters are " + joinNames(masterNames(*module)));
    }
    host::MasterInstance* master = nullptr;
    try {
        master = &host.masters().start(*module, options.server);
    } catch (const host::MasterError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        printMessages(host, std::cerr);
        return 1;
    }
    const unsigned int flags = master->flags();
    const int type = master->type();

    std::vector<EventReport> events;
    bool panelSteps = false;
    for (const Step& step : options.steps) {
        if (isPanelStep(step)) {
            panelSteps = true;
        } else {
            events.push_back(send(host, step));
        }
    }

    PanelReport panel;
    if (options.options || panelSteps || !options.output.empty()) {
        host.lwpanels().setUser([&](host::LWPanelDriver& user) {
            playClassic(user, options.steps, options.output, panel);
        });
        try {
            const host::OptionsResult result = host.masters().options(*master);
            if (result.xpanel != nullptr) {
                playXPanel(host, result.xpanel, options.steps, options.output, panel);
            }
        } catch (const host::MasterError& error) {
            std::fprintf(stderr, "quarnhost: %s\n", error.what());
            return 1;
        } catch (const std::out_of_range& error) {
            throw UsageError(error.what());
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
        host.lwpanels().setUser(nullptr);
    }
    // The run ends: the master goes, and writes what it keeps.
    host.masters().endRun();
    const host::PlatformRecord did = host::platformRecord().since(before);
    if (options.json) {
        printJson(options, flags, type, events, panel, host, did);
    } else {
        printText(options, flags, events, panel, host, did);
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
