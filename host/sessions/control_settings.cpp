#include "host/sessions/control_settings.h"

#include <algorithm>
#include <map>
#include <variant>

#include "host/core/text_values.h"
#include "host/io/data_file.h"
#include "host/nodes/node_graph.h"
#include "host/panels/xpanel_driver.h"
#include "host/sessions/eval_session.h"
#include "host/sessions/panel_subject.h"
#include "host/sessions/panel_values.h"
#include "host/sessions/server_description.h"

namespace quarn::host {

namespace {

// Every leaf of a saved node by its path, with the values it holds; a repeated path gets its
// count after a '#'.
std::map<std::string, std::string> leafValues(const io::Bytes& saved) {
    std::map<std::string, std::string> leaves;
    std::map<std::string, int> seen;
    auto reader = io::openReader(saved);
    std::vector<std::string> names;
    for (;;) {
        const std::optional<io::BlockInfo> block = reader->nextBlock();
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

std::string storedUnit(const XPanelDriver& driver, const XPanelControlRecord& control) {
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
        return "the entry's number from 0: " + joinNames(entries);
    }
    if (contains(kind, "3") || contains(kind, "color")) {
        return "three numbers as shown";
    }
    return "the number as shown";
}

// A value the control does not hold now, of its own kind.
ControlValue otherValue(const XPanelDriver& driver, const XPanelControlRecord& control) {
    const ControlValue now = driver.shown(control.id);
    if (const int* integer = std::get_if<int>(&now)) {
        const std::size_t entries = driver.entries(control.id).size();
        if (contains(control.controlClass, "Boolean")) {
            return 1 - *integer;
        }
        return entries > 1 ? (*integer + 1) % static_cast<int>(entries) : *integer + 1;
    }
    const bool triple = control.layout() == ValueLayout::Triple ||
                        contains(control.dataType, "3") || contains(control.dataType, "color");
    // Numbers exact in binary, and none a default is likely to be.
    if (triple) {
        return std::array<double, 3>{0.3125, 0.4375, 0.5625};
    }
    return 0.3125;
}

// What the node writes for a pop-up, learnt by choosing each entry: its entries may be kept
// as numbers of the node's own rather than their place in the list.
void learnStoredNumbers(XPanelDriver& driver, ModuleNode& node, const XPanelControlRecord& control,
                        ControlSetting& setting) {
    if (!std::holds_alternative<int>(driver.shown(control.id)) ||
        contains(control.controlClass, "Boolean")) {
        return;
    }
    const std::string& path = setting.paths.front();
    const std::vector<std::string> entries = driver.entries(control.id);
    if (entries.empty()) {
        return;
    }
    const int count = static_cast<int>(std::min<std::size_t>(entries.size(), 64));
    std::vector<std::string> stored;
    bool asShown = true;
    for (int value = 0; value < count; ++value) {
        try {
            driver.set(control.id, value);
        } catch (const std::invalid_argument&) {
            return;
        }
        const std::map<std::string, std::string> leaves = leafValues(saveForScene(node));
        const auto found = leaves.find(path);
        if (found == leaves.end()) {
            return;
        }
        stored.push_back(found->second);
        asShown = asShown && found->second == std::to_string(value);
    }
    if (asShown) {
        return;
    }
    std::string pairs;
    for (int value = 0; value < count; ++value) {
        pairs += (pairs.empty() ? "" : ", ") + entries[static_cast<std::size_t>(value)] + " " +
                 stored[static_cast<std::size_t>(value)];
    }
    setting.storedUnit = "the node's own number for each entry: " + pairs;
}

ControlSetting learn(Host& host, const LoadedModule& module, const std::string& server,
                     std::size_t index) {
    EvalSession session(host, module, server);
    ModuleNode& node = session.node();
    const std::map<std::string, std::string> before = leafValues(saveForScene(node));
    const PanelSubject subject(host, module, server, node.instance());
    XPanelDriver driver(host.xpanels(), subject.panel());
    const XPanelControlRecord control = driver.panel().controls[index];
    ControlSetting setting{control.label, {}, storedUnit(driver, control), {}};
    if (std::holds_alternative<std::monostate>(driver.shown(control.id))) {
        const std::vector<std::string> inputs = inputsThatShow(host, node, driver, control.id);
        if (inputs.empty()) {
            return setting;
        }
        setting.needsInput = inputs.front();
        ConstantNode& source =
            host.nodes().createConstant(ConnectorValue(node.input(inputs.front())->type()));
        host.nodes().connect(source.valueOutput(), *node.input(inputs.front()));
    }
    try {
        driver.set(control.id, otherValue(driver, control));
    } catch (const std::invalid_argument&) {
        return setting;
    }
    for (const auto& [path, values] : leafValues(saveForScene(node))) {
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
    } else if (setting.paths.size() == 1) {
        learnStoredNumbers(driver, node, control, setting);
    }
    return setting;
}

} // namespace

std::vector<ControlSetting> controlSettings(Host& host, const LoadedModule& module,
                                            const std::string& server) {
    std::vector<std::size_t> holdingValues;
    {
        EvalSession session(host, module, server);
        const PanelSubject subject(host, module, server, session.node().instance());
        const std::vector<XPanelControlRecord>& controls =
            XPanelDriver(host.xpanels(), subject.panel()).panel().controls;
        for (std::size_t index = 0; index < controls.size(); ++index) {
            const ValueLayout layout = controls[index].layout();
            if (!controls[index].label.empty() && layout != ValueLayout::None &&
                layout != ValueLayout::Text) {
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
        text +=
            "#   " + setting.label + ": " +
            (setting.paths.empty() ? std::string("(no block found)") : joinNames(setting.paths)) +
            ", as " + setting.storedUnit;
        if (!setting.needsInput.empty()) {
            text += "; it has a value only while '" + setting.needsInput + "' is connected";
        }
        text += "\n";
    }
    return text;
}

} // namespace quarn::host
