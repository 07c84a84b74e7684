#include <iostream>
#include <string>
#include <vector>

#include "host/core/text_values.h"
#include "tools/quarnhost/describe_report.h"

namespace quarn::tool {

namespace {

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string controlLine(const host::ControlDescription& control) {
    std::string line = "'" + control.label + "' " + control.kind;
    if (control.hasData) {
        line += " " + control.dataType;
    }
    if (!control.choices.empty()) {
        line += ", choices " + host::joinNames(control.choices);
    }
    if (control.shown) {
        line += ", shows " + *control.shown;
    }
    if (!control.rows.empty()) {
        line += ", " + std::to_string(control.rows.size()) + " rows";
    }
    return line;
}

void printPorts(const char* heading, const std::vector<host::PortDescription>& ports) {
    std::cout << heading << (ports.empty() ? ": none\n" : "\n");
    for (const host::PortDescription& port : ports) {
        std::cout << "  " << port.name << ": " << port.type << '\n';
    }
}

} // namespace

void printDescription(const host::ServerDescription& description) {
    const host::ServerInfo& first = *description.records.front();
    std::cout << first.name << '\n'
              << "  host classes: " << host::joinNames(description.hostClasses()) << '\n'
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
        const std::vector<std::string> paths = host::savedBlockPaths(*description.saved);
        std::cout << "saved blocks" << (paths.empty() ? ": none\n" : "\n");
        for (const std::string& path : paths) {
            std::cout << "  " << path << '\n';
        }
    }
}

} // namespace quarn::tool
