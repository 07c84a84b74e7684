#include "tools/quarnhost/master_report.h"

#include <iostream>
#include <string>
#include <vector>

#include "host/panels/lwpanel_driver.h"
#include "host/panels/panel_description.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/platform_report.h"

namespace quarn::tool {

namespace {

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

} // namespace

void printMasterRun(const std::string& server, const std::string& imagePath,
                    const host::MasterRunReport& run, const host::Host& host) {
    const unsigned int flags = run.flags;
    const auto& events = run.events;
    const host::MasterPanelReport& panel = run.panel;
    int commands = 0;
    int undelivered = 0;
    for (const host::MasterEventReport& event : events) {
        commands += event.code == LWEVENT_COMMAND ? 1 : 0;
        undelivered += event.delivered ? 0 : 1;
    }
    std::cout << "master '" << server << "', flags " << flags << ": " << commands << " commands, "
              << events.size() - static_cast<std::size_t>(commands) << " other events, "
              << undelivered << " not delivered\n";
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
        if (!imagePath.empty()) {
            std::cout << imagePath << ": " << panel.width << " x " << panel.height << " pixels\n";
        }
    }
    printPlatform(run.platform, std::cout);
    printMessages(host, std::cerr);
    for (const std::string& fault : host.lwpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
    for (const std::string& fault : host.xpanels().faults()) {
        std::cerr << "panel fault: " << fault << '\n';
    }
}

void printMasterRunJson(const std::string& server, const std::string& imagePath,
                        const host::MasterRunReport& run, const host::Host& host) {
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
        if (!imagePath.empty()) {
            panelJson["image"] = {
                {"file", imagePath}, {"width", panel.width}, {"height", panel.height}};
        }
    }
    std::vector<std::string> faults = host.lwpanels().faults();
    faults.insert(faults.end(), host.xpanels().faults().begin(), host.xpanels().faults().end());
    const nlohmann::ordered_json document{
        {"server", server},   {"type", run.type},
        {"flags", run.flags}, {"events", eventList},
        {"panel", panelJson}, {"messages", messagesJson(host)},
        {"faults", faults},   {"platform", platformJson(run.platform)}};
    printJson(document);
}

} // namespace quarn::tool
