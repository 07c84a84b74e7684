#include "tools/quarnhost/settings_map.h"

#include <algorithm>
#include <map>
#include <variant>

#include "host/core/text_values.h"
#include "host/io/data_file.h"
#include "host/nodes/node_graph.h"
#include "host/panels/xpanel_driver.h"
#include "host/sessions/eval_session.h"
#include "host/sessions/panel_subject.h"
#include "host/sessions/server_description.h"
#include "tools/quarnhost/panel_values.h"

namespace quarn::tool {

namespace {

// Every leaf of a saved node by its path, with the values it holds; a repeated path gets its
// count after a '#'.
std::map<std::string, std::string> leafValues(const host::io::Bytes& saved) {
    std::map<std::string, std::string> leaves;
    std::map<std::string, int> seen;
    auto reader = host::io::openReader(saved);
    std::vector<std::string> names;
    for (;;) {
        const std::optional<host::io::BlockInfo> block = reader->nextBlock();
        if (!block) {
            if (names.empty()) {
                return leaves;
            }
            names.pop_back();
            reader->endBlock();
            continue;
        }
        names.push_back(block->name);
        std::string path;
        for (const std::string& name : names) {
            path += (path.empty() ? "" : "/") + name;
        }
        if (block->leaf) {
            const int count = seen[path]++;
            leaves[count == 0 ? path : path + "#" + std::to_string(count)] =
                reader->describeValues();
            names.pop_back();
            reader->endBlock();
        }
    }
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string storedUnit(const host::XPanelDriver& driver, const host::XPanelControlRecord& control) {
    const std::string kind = control.controlClass + " " + control.dataType;
    if (contains(kind, "percent")) {
        return "a fraction: 100 % is 1";
    }
    if (contains(kind, "angle")) {
        return "radians";
    }
    if (contains(kind, "Boolean")) {
        return "1 on, 0 off";
    }
    const std::vector<std::string> entries = driver.entries(control.id);
    if (!entries.empty()) {
        return "the entry's number from 0: " + host::joinNames(entries);
    }
    if (contains(kind, "3") || contains(kind, "color")) {
        return "three numbers as shown";
    }
    return "the number as shown";
}

// A value the control does not hold now, of its own kind.
host::ControlValue otherValue(const host::XPanelDriver& driver,
                              const host::XPanelControlRecord& control) {
    const host::ControlValue now = driver.shown(control.id);
    if (const int* integer = std::get_if<int>(&now)) {
        const std::size_t entries = driver.entries(control.id).size();
        if (contains(control.controlClass, "Boolean")) {
            return 1 - *integer;
        }
        return entries > 1 ? (*integer + 1) % static_cast<int>(entries) : *integer + 1;
    }
    const bool triple = control.layout() == host::ValueLayout::Triple ||
                        contains(control.dataType, "3") || contains(control.dataType, "color");
    // Numbers exact in binary, and none a default is likely to be.
    if (triple) {
        return std::array<double, 3>{0.3125, 0.4375, 0.5625};
    }
    return 0.3125;
}

ControlSetting learn(host::Host& host, const host::LoadedModule& module, const std::string& server,
                     std::size_t index) {
    host::EvalSession session(host, module, server);
    host::ModuleNode& node = session.node();
    const std::map<std::string, std::string> before = leafValues(host::saveForScene(node));
    const host::PanelSubject subject(host, module, server, node.instance());
    host::XPanelDriver driver(host.xpanels(), subject.panel());
    const host::XPanelControlRecord control = driver.panel().controls[index];
    ControlSetting setting{control.label, {}, storedUnit(driver, control), {}};
    if (std::holds_alternative<std::monostate>(driver.shown(control.id))) {
        const std::vector<std::string> inputs = inputsThatShow(host, node, driver, control.id);
        if (inputs.empty()) {
            return setting;
        }
        setting.needsInput = inputs.front();
        host::ConstantNode& source =
            host.nodes().createConstant(host::ConnectorValue(node.input(inputs.front())->type()));
        host.nodes().connect(source.valueOutput(), *node.input(inputs.front()));
    }
    try {
        driver.set(control.id, otherValue(driver, control));
    } catch (const std::invalid_argument&) {
        return setting;
    }
    for (const auto& [path, values] : leafValues(host::saveForScene(node))) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != values) {
            setting.paths.push_back(path);
        }
    }
    // A pop-up of scene items keeps the item by its name, however the panel numbers its rows.
    const auto itemName = [](const std::string& path) {
        return path == "Item" || (path.size() > 5 && path.ends_with("/Item"));
    };
    if (std::any_of(setting.paths.begin(), setting.paths.end(), itemName)) {
        setting.storedUnit = "the item's name (Item; ItemID and ItemType may follow)";
    }
    return setting;
}

} // namespace

std::vector<ControlSetting> controlSettings(host::Host& host, const host::LoadedModule& module,
                                            const std::string& server) {
    std::vector<std::size_t> holdingValues;
    {
        host::EvalSession session(host, module, server);
        const host::PanelSubject subject(host, module, server, session.node().instance());
        const std::vector<host::XPanelControlRecord>& controls =
            host::XPanelDriver(host.xpanels(), subject.panel()).panel().controls;
        for (std::size_t index = 0; index < controls.size(); ++index) {
            const host::ValueLayout layout = controls[index].layout();
            if (!controls[index].label.empty() && layout != host::ValueLayout::None &&
                layout != host::ValueLayout::Text) {
                holdingValues.push_back(index);
            }
        }
    }
    // Each control is learnt on a node of its own, so that no change shows in another's.
    std::vector<ControlSetting> settings;
    for (const std::size_t index : holdingValues) {
        settings.push_back(learn(host, module, server, index));
    }
    return settings;
}

std::string commentsOf(const std::vector<ControlSetting>& settings) {
    if (settings.empty()) {
        return {};
    }
    std::string text = "# Panel control: the block it is saved under, and how the value is kept\n";
    for (const ControlSetting& setting : settings) {
        text += "#   " + setting.label + ": " +
                (setting.paths.empty() ? std::string("(no block found)")
                                       : host::joinNames(setting.paths)) +
                ", as " + setting.storedUnit;
        if (!setting.needsInput.empty()) {
            text += "; it has a value only while '" + setting.needsInput + "' is connected";
        }
        text += "\n";
    }
    return text;
}

} // namespace quarn::tool
