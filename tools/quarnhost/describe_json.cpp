#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/scene/scene_writer.h"
#include "tools/quarnhost/describe_report.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"

namespace quarn::tool {

namespace {

nlohmann::ordered_json portsJson(const host::ServerDescription& description,
                                 const std::vector<host::PortDescription>& ports) {
    if (!description.node) {
        return nullptr;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const host::PortDescription& port : ports) {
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

} // namespace

void printDescriptionJson(const host::Host& host, const std::string& modulePath,
                          const host::ServerDescription& description, bool settings) {
    const host::ServerInfo& first = *description.records.front();
    nlohmann::ordered_json document{
        {"module", modulePath},
        {"server", first.name},
        {"hostClasses", description.hostClasses()},
        {"userName", first.userName},
        {"commandGroup", first.commandGroup},
        {"nodeGroup", first.nodeGroup},
        {"description", first.description},
        {"inputs", portsJson(description, description.inputs)},
        {"outputs", portsJson(description, description.outputs)},
        {"panel", panelJson(description.panel)},
        {"savedBlocks", description.saved
                            ? nlohmann::ordered_json(host::savedBlockPaths(*description.saved))
                            : nlohmann::ordered_json(nullptr)}};
    if (settings) {
        document["settings"] = host::writeNodeSettings(*description.saved);
    }
    document["messages"] = messagesJson(host);
    printJson(document);
}

} // namespace quarn::tool
