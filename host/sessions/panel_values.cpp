#include "host/sessions/panel_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "host/core/closest_name.h"
#include "host/core/text_values.h"

namespace quarn::host {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

[[noreturn]] void refuse(const XPanelControlRecord& control, const std::string& text,
                         const std::string& takes) {
    throw RequestError("panel control '" + control.label + "': '" + text + "' is not " + takes);
}

// The unit a control shows its numbers in, which is the unit a bare number is typed in.
enum class ShownUnit { Plain, Percent, Degrees };

ShownUnit shownUnit(const XPanelControlRecord& control) {
    const auto names = [&](const char* unit) {
        return contains(control.controlClass, unit) || contains(control.dataType, unit);
    };
    return names("percent") ? ShownUnit::Percent
           : names("angle") ? ShownUnit::Degrees
                            : ShownUnit::Plain;
}

// One number as the panel shows it: bare in the control's shown unit (percent, degrees or
// plain); "50%", "90deg" and "1.5rad" mean what they say whatever the control shows.
double readNumber(const XPanelControlRecord& control, const std::string& given) {
    std::string text = trim(given);
    const std::string lowered = lower(text);
    double scale = 1.0;
    if (text.ends_with("%")) {
        text.resize(text.size() - 1);
        scale = 0.01;
    } else if (lowered.ends_with("deg")) {
        text.resize(text.size() - 3);
        scale = std::numbers::pi / 180.0;
    } else if (lowered.ends_with("rad")) {
        text.resize(text.size() - 3);
    } else if (contains(control.controlClass, "dist") && lowered.ends_with("m")) {
        // A distance as the panel shows it, in metres.
        text.resize(text.size() - 1);
    } else if (shownUnit(control) == ShownUnit::Percent) {
        scale = 0.01;
    } else if (shownUnit(control) == ShownUnit::Degrees) {
        scale = std::numbers::pi / 180.0;
    }
    double number = 0.0;
    if (!readWhole(trim(text), number) || !std::isfinite(number)) {
        const ShownUnit unit = shownUnit(control);
        refuse(control, given,
               unit == ShownUnit::Percent   ? "a finite number in percent (or with % deg rad)"
               : unit == ShownUnit::Degrees ? "a finite number in degrees (or with % deg rad)"
                                            : "a finite number (or with % deg rad)");
    }
    return number * scale;
}

int readInteger(const XPanelControlRecord& control, const std::string& text,
                const std::string& takes) {
    int number = 0;
    if (!readWhole(trim(text), number)) {
        refuse(control, text, takes);
    }
    return number;
}

bool isTriple(const XPanelControlRecord& control) {
    return control.layout() == ValueLayout::Triple || contains(control.dataType, "3") ||
           contains(control.controlClass, "color");
}

// Whether the control shows the value set, as its own kind of value holds it (a node may keep
// a number as a float). Values the host keeps itself (parameters), and a control that shows
// nothing after the set, are not the node's to refuse here.
bool holdsValue(const ControlValue& shown, const ControlValue& set) {
    const auto near = [](double a, double b) {
        return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    if (const int* integer = std::get_if<int>(&set)) {
        const int* now = std::get_if<int>(&shown);
        return now == nullptr || *now == *integer;
    }
    if (const double* number = std::get_if<double>(&set)) {
        const double* now = std::get_if<double>(&shown);
        return now == nullptr || near(*now, *number);
    }
    if (const auto* triple = std::get_if<std::array<double, 3>>(&set)) {
        const auto* now = std::get_if<std::array<double, 3>>(&shown);
        return now == nullptr || (near((*now)[0], (*triple)[0]) && near((*now)[1], (*triple)[1]) &&
                                  near((*now)[2], (*triple)[2]));
    }
    if (const auto* text = std::get_if<std::string>(&set)) {
        const auto* now = std::get_if<std::string>(&shown);
        return now == nullptr || *now == *text;
    }
    return true;
}

} // namespace

ControlValue parsePanelValue(const XPanelDriver& driver, const XPanelControlRecord& control,
                             const std::string& text) {
    switch (control.layout()) {
    case ValueLayout::Integer: {
        if (contains(control.controlClass, "Boolean")) {
            const std::string wanted = lower(trim(text));
            if (wanted == "on" || wanted == "1") {
                return 1;
            }
            if (wanted == "off" || wanted == "0") {
                return 0;
            }
            refuse(control, text, "on or off (or 1 or 0)");
        }
        const std::vector<std::string> entries = driver.entries(control.id);
        if (!entries.empty()) {
            const std::string wanted = lower(trim(text));
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (lower(entries[i]) == wanted) {
                    return static_cast<int>(i);
                }
            }
            const int index =
                readInteger(control, text, "one of its entries: " + joinNames(entries));
            if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
                refuse(control, text, "one of its entries: " + joinNames(entries));
            }
            return index;
        }
        return readInteger(control, text, "an integer");
    }
    case ValueLayout::Number:
        return readNumber(control, text);
    case ValueLayout::Triple:
    case ValueLayout::Parameter: {
        const std::vector<std::string> parts = split(text, ',');
        if (parts.size() == 3 && isTriple(control)) {
            return std::array<double, 3>{readNumber(control, parts[0]),
                                         readNumber(control, parts[1]),
                                         readNumber(control, parts[2])};
        }
        if (parts.size() != 1 || control.layout() == ValueLayout::Triple) {
            refuse(control, text, isTriple(control) ? "three comma-separated numbers" : "a number");
        }
        return readNumber(control, text);
    }
    case ValueLayout::Text:
        return text;
    case ValueLayout::None:
        break;
    }
    throw RequestError("panel control '" + control.label + "' has no value to set");
}

void setPanelValue(XPanelDriver& driver, const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        throw RequestError("--set takes LABEL=VALUE, not '" + assignment + "'");
    }
    const std::string label = assignment.substr(0, equals);
    const XPanelControlRecord* control = nullptr;
    try {
        control = &driver.controlByLabel(label);
    } catch (const std::out_of_range&) {
        std::vector<std::string> labels;
        for (const XPanelControlRecord& record : driver.panel().controls) {
            if (record.hasData && !record.label.empty()) {
                labels.push_back(record.label);
            }
        }
        throw RequestError("unknown panel control '" + label + "': the panel's controls are " +
                           namesAndClosest(label, labels));
    }
    const std::string text = assignment.substr(equals + 1);
    const ControlValue value = parsePanelValue(driver, *control, text);
    try {
        driver.set(control->id, value);
    } catch (const ControlNotShown&) {
        throw ControlWaiting("panel control '" + control->label + "' takes no value now", *control);
    } catch (const std::invalid_argument& refused) {
        throw RequestError(refused.what());
    }
    // A node may keep what it had: the value is then not set, and the user must hear it.
    if (!holdsValue(driver.shown(control->id), value)) {
        throw RequestError("panel control '" + control->label + "' did not take '" + trim(text) +
                           "': the node keeps " + driver.shownText(control->id));
    }
}

} // namespace quarn::host
