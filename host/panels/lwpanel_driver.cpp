#include "host/panels/lwpanel_driver.h"

#include <algorithm>
#include <stdexcept>

#include "host/panels/lwpanel_renderer.h"

namespace quarn::host {

namespace {

constexpr int maxListedRows = 100000;

} // namespace

LWPanelDriver::LWPanelDriver(LWPanelService& service, LWPanelID panel)
    : m_service(service), m_panel(panel) {
    service.panel(panel);
}

const ClassicPanelRecord& LWPanelDriver::panel() const {
    return m_service.panel(m_panel);
}

ClassicControlRecord& LWPanelDriver::control(const std::string& label) const {
    const ClassicPanelRecord& record = panel();
    if (ClassicControlRecord* found = record.control(label)) {
        return *found;
    }
    std::string labels;
    for (const ClassicControlRecord* control : record.controls) {
        labels += (labels.empty() ? "" : ", ") + ("'" + control->label + "'");
    }
    throw std::out_of_range("panel '" + record.title + "' has no control labelled '" + label +
                            "'; its controls are " + (labels.empty() ? "none" : labels));
}

std::vector<std::string> LWPanelDriver::rows(const ClassicControlRecord& list) const {
    std::vector<std::string> shown;
    if (list.kind != ClassicControlKind::ListBox || !list.alive || list.count == nullptr) {
        return shown;
    }
    const int count = std::min(list.count(list.userData), maxListedRows);
    for (int row = 0; row < count; ++row) {
        const char* name = list.name != nullptr ? list.name(list.userData, row) : nullptr;
        shown.emplace_back(name != nullptr ? name : "");
    }
    return shown;
}

std::vector<std::string> LWPanelDriver::rows(const std::string& label) const {
    return rows(control(label));
}

void LWPanelDriver::checkOpen() const {
    if (m_closed) {
        throw std::logic_error("panel '" + panel().title + "' is closed");
    }
}

void LWPanelDriver::fire(ClassicControlRecord& control) {
    if (control.event != nullptr) {
        control.event(&control.handle, control.userData);
    }
}

void LWPanelDriver::click(const std::string& label) {
    checkOpen();
    ClassicControlRecord& target = control(label);
    if (target.kind == ClassicControlKind::SaveButton) {
        throw std::invalid_argument("'" + label + "' asks for a file to save to: choose one");
    }
    if (target.kind != ClassicControlKind::Button) {
        throw std::invalid_argument("'" + label + "' is a " + kindName(target.kind) +
                                    ", not a button");
    }
    fire(target);
}

void LWPanelDriver::chooseFile(const std::string& label, const std::string& path) {
    checkOpen();
    ClassicControlRecord& target = control(label);
    if (target.kind != ClassicControlKind::SaveButton) {
        throw std::invalid_argument("'" + label + "' is a " + kindName(target.kind) +
                                    ", not a file button");
    }
    target.path = path;
    fire(target);
}

Raster LWPanelDriver::draw() const {
    return renderClassicPanel(*this);
}

std::string shownRow(const std::string& row) {
    std::string shown = row;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
        shown.pop_back();
    }
    return shown;
}

} // namespace quarn::host
