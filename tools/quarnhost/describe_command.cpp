// quarnhost describe: what a person writing scenes needs to know of one server: its records and
// tags, a node's inputs and outputs, its panel's controls, the blocks it saves, and those blocks
// as a "{ Settings" block ready to paste into a scene's node.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/core/server_names.h"
#include "host/io/block_paths.h"
#include "host/io/data_file.h"
#include "host/io/text_form.h"
#include "host/nodes/connector_value.h"
#include "host/panels/panel_description.h"
#include "host/run/host.h"
#include "host/scene/scene_writer.h"
#include "host/sessions/panel_subject.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/eval_session.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/settings_map.h"
#include "tools/quarnhost/text_values.h"

namespace quarn::tool {

namespace {

struct DescribeOptions {
    std::string module;
    std::string server;
    bool json = false;
    bool settings = false;
};

struct Port {
    std::string name;
    std::string type;
};

struct ServerDescription {
    std::vector<const host::ServerInfo*> records;
    bool node = false;
    bool master = false;
    std::vector<Port> inputs;
    std::vector<Port> outputs;
    std::optional<host::PanelDescription> panel;
    // The instance saved in the scene form; none for a class the host cannot save.
    std::optional<host::io::Bytes> saved;
};

// The server's records in table order; empty when the module has no server of that name.
std::vector<const host::ServerInfo*> recordsOf(const host::LoadedModule& module,
                                               const std::string& server) {
    std::vector<const host::ServerInfo*> records;
    for (const host::ServerInfo& info : module.servers()) {
        if (info.name == server) {
            records.push_back(&info);
        }
    }
    return records;
}

bool hasInterface(const std::vector<const host::ServerInfo*>& records) {
    return std::any_of(records.begin(), records.end(), [](const host::ServerInfo* info) {
        const std::string& name = info->hostClass;
        return name.size() > 9 && name.compare(name.size() - 9, 9, "Interface") == 0;
    });
}

template <class Connectors>
std::vector<Port> portsOf(const Connectors& connectors) {
    std::vector<Port> ports;
    for (const auto& connector : connectors) {
        ports.push_back({connector->name(), host::connectionTypeName(connector->type())});
    }
    return ports;
}

host::io::Bytes save(const LWInstanceFuncs& funcs, LWInstance instance) {
    std::string error;
    host::io::Bytes saved = host::io::saveInstance(funcs, instance, host::io::Form::Scene, &error);
    if (!error.empty()) {
        throw NodeFailure("save: " + error);
    }
    return saved;
}

// The panel of an instance the host keeps, or of one the panel subject makes; none for a
// server without an interface class or whose interface builds none (the Channel Blender).
std::optional<host::PanelDescription> subjectPanel(host::Host& host,
                                                   const host::LoadedModule& module,
                                                   const ServerDescription& description,
                                                   const std::string& server,
                                                   LWInstance instance = nullptr) {
    if (!hasInterface(description.records)) {
        return std::nullopt;
    }
    try {
        const host::PanelSubject subject = instance != nullptr
                                               ? host::PanelSubject(host, module, server, instance)
                                               : host::PanelSubject(host, module, server);
        return host::describePanel(host::XPanelDriver(host.xpanels(), subject.panel()));
    } catch (const host::NoPanelError&) {
        return std::nullopt;
    } catch (const host::PanelError& error) {
        throw NodeFailure(std::string("cannot open the panel: ") + error.what());
    }
}

void describeNode(host::Host& host, const host::LoadedModule& module, const std::string& server,
                  ServerDescription& description) {
    const EvalSession session(host, module, server);
    host::ModuleNode& node = session.node();
    description.node = true;
    description.inputs = portsOf(node.inputs());
    description.outputs = portsOf(node.outputs());
    description.saved = save(*node.record().inst, node.instance());
    description.panel = subjectPanel(host, module, description, server, node.instance());
}

// A master as the host runs it: created, saved, its options opened as the user opens them
// (an XPanel, or the classic panel its options callback opens), destroyed with the run.
void describeMaster(host::Host& host, const host::LoadedModule& module, const std::string& server,
                    ServerDescription& description) {
    description.master = true;
    try {
        host::MasterInstance& master = host.masters().start(module, server);
        description.saved = save(master.instanceFuncs(), master.instance());
        host.lwpanels().setUser([&description](host::LWPanelDriver& user) {
            description.panel = host::describePanel(user);
            user.close();
        });
        try {
            const host::OptionsResult result = host.masters().options(master);
            if (result.xpanel != nullptr) {
                description.panel =
                    host::describePanel(host::XPanelDriver(host.xpanels(), result.xpanel));
                host.xpanels().destroy(result.xpanel);
            }
        } catch (const host::MasterError&) {
            // Options that offer no panel: the master has none to describe.
        }
        host.masters().endRun();
    } catch (const host::MasterError& error) {
        throw NodeFailure(error.what());
    }
}

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string controlLine(const host::ControlDescription& control) {
    std::string line = "'" + control.label + "' " + control.kind;
    if (control.hasData) {
        line += " " + control.dataType;
    }
    if (!control.choices.empty()) {
        line += ", choices " + joinNames(control.choices);
    }
    if (control.shown) {
        line += ", shows " + *control.shown;
    }
    if (!control.rows.empty()) {
        line += ", " + std::to_string(control.rows.size()) + " rows";
    }
    return line;
}

std::vector<std::string> savedPaths(const host::io::Bytes& saved) {
    host::io::TextReader reader(saved);
    std::vector<std::string> paths;
    for (const host::io::BlockPath& block : host::io::blockPaths(reader)) {
        paths.push_back(block.path);
    }
    return paths;
}

void printPorts(const char* heading, const std::vector<Port>& ports) {
    std::cout << heading << (ports.empty() ? ": none\n" : "\n");
    for (const Port& port : ports) {
        std::cout << "  " << port.name << ": " << port.type << '\n';
    }
}

void printText(const ServerDescription& description) {
    const host::ServerInfo& first = *description.records.front();
    std::vector<std::string> classes;
    for (const host::ServerInfo* info : description.records) {
        classes.push_back(info->hostClass);
    }
    std::cout << first.name << '\n'
              << "  host classes: " << joinNames(classes) << '\n'
              << "  user name: " << orDash(first.userName) << '\n'
              << "  command group: " << orDash(first.commandGroup) << '\n'
              << "  node group: " << orDash(first.nodeGroup) << '\n'
              << "  description: " << orDash(first.description) << '\n';
    if (description.node) {
        printPorts("inputs", description.inputs);
        printPorts("outputs", description.outputs);
    }
    if (description.panel) {
        const host::PanelDescription& panel = *description.panel;
        std::cout << (panel.kind == "xpanel" ? std::string("panel (XPanel)")
                                             : "panel (classic) '" + panel.title + "'")
                  << (panel.controls.empty() ? ": no controls\n" : "\n");
        for (const host::ControlDescription& control : panel.controls) {
            std::cout << "  " << controlLine(control) << '\n';
        }
    } else {
        std::cout << "panel: none\n";
    }
    if (description.saved) {
        const std::vector<std::string> paths = savedPaths(*description.saved);
        std::cout << "saved blocks" << (paths.empty() ? ": none\n" : "\n");
        for (const std::string& path : paths) {
            std::cout << "  " << path << '\n';
        }
    }
}

nlohmann::ordered_json portsJson(const ServerDescription& description,
                                 const std::vector<Port>& ports) {
    if (!description.node) {
        return nullptr;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Port& port : ports) {
        list.push_back({{"name", port.name}, {"type", port.type}});
    }
    return list;
}

nlohmann::ordered_json panelJson(const std::optional<host::PanelDescription>& panel) {
    if (!panel) {
        return nullptr;
    }
    nlohmann::ordered_json controls = nlohmann::ordered_json::array();
    for (const host::ControlDescription& control : panel->controls) {
        nlohmann::ordered_json entry{{"label", control.label}, {"kind", control.kind}};
        if (control.hasData) {
            entry["dataType"] = control.dataType;
        }
        if (!control.choices.empty()) {
            entry["choices"] = control.choices;
        }
        entry["value"] = control.shown ? nlohmann::ordered_json(*control.shown) : nullptr;
        if (panel->kind == "classic") {
            entry["rows"] = control.rows;
        }
        controls.push_back(std::move(entry));
    }
    return {{"kind", panel->kind}, {"title", panel->title}, {"controls", controls}};
}

void printJson(const host::Host& host, const DescribeOptions& options,
               const ServerDescription& description) {
    const host::ServerInfo& first = *description.records.front();
    std::vector<std::string> classes;
    for (const host::ServerInfo* info : description.records) {
        classes.push_back(info->hostClass);
    }
    nlohmann::ordered_json document{
        {"module", options.module},
        {"server", first.name},
        {"hostClasses", classes},
        {"userName", first.userName},
        {"commandGroup", first.commandGroup},
        {"nodeGroup", first.nodeGroup},
        {"description", first.description},
        {"inputs", portsJson(description, description.inputs)},
        {"outputs", portsJson(description, description.outputs)},
        {"panel", panelJson(description.panel)},
        {"savedBlocks", description.saved ? nlohmann::ordered_json(savedPaths(*description.saved))
                                          : nlohmann::ordered_json(nullptr)}};
    if (options.settings) {
        document["settings"] = host::writeNodeSettings(*description.saved);
    }
    document["messages"] = messagesJson(host);
    std::cout << document.dump(2) << '\n';
}

int runDescribe(const DescribeOptions& options) {
    host::Host host;
    // The host's own temporary directories: describing a master leaves the user's files alone.
    host.scene().makeDefault();
    const host::LoadedModule* module = loadModule(host, options.module);
    if (module == nullptr) {
        return 1;
    }
    ServerDescription description;
    std::string settingsComments;
    description.records = recordsOf(*module, options.server);
    try {
        if (description.records.empty()) {
            throw UsageError("module '" + options.module + "' " +
                             host::noSuchServer(*module, options.server, ""));
        }
        const bool node = module->find(LW_NODE_HANDLER_CLASS, options.server) != nullptr;
        if (options.settings && !node) {
            throw UsageError("--settings: '" + options.server +
                             "' is not a node; scene files hold the settings of nodes only");
        }
        if (node) {
            describeNode(host, *module, options.server, description);
            if (options.settings && !options.json && description.panel) {
                settingsComments = commentsOf(controlSettings(host, *module, options.server));
            }
        } else if (module->find(LWMASTER_HANDLER_CLASS, options.server) != nullptr) {
            describeMaster(host, *module, options.server, description);
        } else {
            description.panel = subjectPanel(host, *module, description, options.server);
        }
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        printMessages(host, std::cerr);
        return 1;
    }
    if (options.json) {
        printJson(host, options, description);
        return 0;
    }
    if (options.settings) {
        std::cout << settingsComments << host::writeNodeSettings(*description.saved);
    } else {
        printText(description);
    }
    printMessages(host, std::cerr);
    return 0;
}

} // namespace

Verb addDescribeCommand(CLI::App& app) {
    auto options = std::make_shared<DescribeOptions>();
    CLI::App* describe = app.add_subcommand(
        "describe", "Describe a server: connectors, panel controls and the blocks it saves");
    describe->add_option("module", options->module, "The module file")->required();
    describe->add_option("server", options->server, "The server's name")->required();
    describe->add_flag("--json", options->json, "Print the description as JSON");
    describe->add_flag("--settings", options->settings,
                       "Print a node's saved blocks as a { Settings block for a scene file");
    return {describe, [options] {
                return runDescribe(*options);
            }};
}

} // namespace quarn::tool
