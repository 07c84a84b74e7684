#include "host/sessions/studio_panel.h"

#include <cctype>
#include <numbers>

#include "host/core/text_values.h"
#include "host/sessions/panel_values.h"

namespace quarn::host {

namespace {

bool names(const XPanelControlRecord& control, const char* part) {
    return contains(control.controlClass, part) || contains(control.dataType, part);
}

// What a bare number means on the control, as parsePanelValue reads one.
double shownScale(const XPanelControlRecord& control) {
    return names(control, "percent") ? 100.0
           : names(control, "angle") ? 180.0 / std::numbers::pi
                                     : 1.0;
}

std::string unitOf(const XPanelControlRecord& control) {
    return names(control, "percent") ? "%" : names(control, "angle") ? "\u00b0" : "";
}

bool isTriple(const XPanelControlRecord& control) {
    return control.layout() == ValueLayout::Triple || contains(control.dataType, "3") ||
           names(control, "color");
}

std::string kindOf(const XPanelDriver& driver, const XPanelControlRecord& control) {
    if (control.click != nullptr || contains(control.controlClass, "Button")) {
        return "button";
    }
    switch (control.layout()) {
    case ValueLayout::Integer:
        if (contains(control.controlClass, "Boolean")) {
            return "toggle";
        }
        return driver.entries(control.id).empty() ? "integer" : "choice";
    case ValueLayout::Number:
    case ValueLayout::Parameter:
    case ValueLayout::Triple:
        if (isTriple(control)) {
            return names(control, "color") ? "colour" : "vector";
        }
        return names(control, "percent") ? "percent" : names(control, "angle") ? "angle" : "float";
    case ValueLayout::Text:
        return "text";
    case ValueLayout::None:
        break;
    }
    std::string kind = control.controlClass;
    for (char& c : kind) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return kind.empty() ? "none" : kind;
}

PanelValue numbersValue(const std::vector<double>& numbers, double scale) {
    if (numbers.size() == 1) {
        return numbers[0] * scale;
    }
    std::vector<double> shown;
    for (const double number : numbers) {
        shown.push_back(number * scale);
    }
    return shown;
}

PanelValue valueOf(const XPanelDriver& driver, const XPanelService& service,
                   const XPanelControlRecord& control, const std::string& kind) {
    const ControlValue value = driver.shown(control.id);
    const double scale = shownScale(control);
    if (const int* integer = std::get_if<int>(&value)) {
        if (kind == "toggle") {
            return *integer != 0;
        }
        if (kind == "choice") {
            const std::vector<std::string> entries = driver.entries(control.id);
            if (*integer >= 0 && static_cast<std::size_t>(*integer) < entries.size()) {
                return entries[static_cast<std::size_t>(*integer)];
            }
        }
        return static_cast<double>(*integer);
    }
    if (const double* number = std::get_if<double>(&value)) {
        return *number * scale;
    }
    if (const auto* triple = std::get_if<std::array<double, 3>>(&value)) {
        return numbersValue({(*triple)[0], (*triple)[1], (*triple)[2]}, scale);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* parameter = std::get_if<ParameterRef>(&value)) {
        // An animatable parameter: the host reads its value at the current time.
        if (service.parameters().read) {
            if (const auto numbers = service.parameters().read(parameter->id)) {
                return numbersValue(*numbers, scale);
            }
        }
    }
    return {};
}

} // namespace

std::vector<ControlView> controlViews(const XPanelDriver& driver, const XPanelService& service) {
    std::vector<ControlView> views;
    for (const XPanelControlRecord& control : driver.panel().controls) {
        if (control.label.empty() && !control.hasData) {
            continue;
        }
        ControlView view;
        view.label = control.label;
        view.kind = kindOf(driver, control);
        view.value = valueOf(driver, service, control, view.kind);
        view.unit = unitOf(control);
        if (control.range) {
            view.minimum = static_cast<double>(control.range->minimum);
            view.maximum = static_cast<double>(control.range->maximum);
        }
        if (view.kind == "choice") {
            view.choices = driver.entries(control.id);
        }
        // A control with data that shows no value waits for an input to be connected.
        view.enabled = !control.hasData || !std::holds_alternative<std::monostate>(view.value);
        views.push_back(std::move(view));
    }
    return views;
}

void setControl(Host& host, ModuleNode& node, XPanelDriver& driver, const std::string& label,
                const std::string& text) {
    if (label.find('=') != std::string::npos) {
        throw RequestError("unknown panel control '" + label + "'");
    }
    const XPanelControlRecord* control = nullptr;
    try {
        control = &driver.controlByLabel(label);
    } catch (const std::out_of_range&) {
        // setPanelValue names the panel's controls.
    }
    if (control != nullptr && control->range && control->layout() == ValueLayout::Integer &&
        driver.entries(control->id).empty() && !contains(control->controlClass, "Boolean")) {
        const ControlValue value = parsePanelValue(driver, *control, text);
        const int number = std::get<int>(value);
        if (number < control->range->minimum || number > control->range->maximum) {
            throw RequestError("panel control '" + label + "': " + trim(text) +
                               " is outside its range, " + std::to_string(control->range->minimum) +
                               " to " + std::to_string(control->range->maximum));
        }
    }
    setPanelValueOfNode(host, node, driver, label + "=" + text);
}

} // namespace quarn::host
