#include "host/panels/xpanel_driver.h"

#include "host/core/text_values.h"
#include "host/io/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace quarn::host {

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A number as the control class shows it.
std::string numberText(const std::string& controlClass, double value) {
    if (contains(controlClass, "percent")) {
        return number(value * 100.0) + " %";
    }
    if (contains(controlClass, "angle")) {
        return number(value * 180.0 / std::numbers::pi) + " deg";
    }
    if (contains(controlClass, "dist")) {
        return number(value) + " m";
    }
    return number(value);
}

std::string numbersText(const std::string& controlClass, const std::vector<double>& values) {
    std::string shown;
    for (double value : values) {
        shown += (shown.empty() ? "" : ", ") + numberText(controlClass, value);
    }
    return shown;
}

} // namespace

XPanelDriver::XPanelDriver(XPanelService& service, LWXPanelID panel)
    : m_service(service), m_panel(panel) {
    if (service.find(panel) == nullptr) {
        throw std::out_of_range("the host has no such panel");
    }
}

const XPanelRecord& XPanelDriver::panel() const {
    return m_service.panel(m_panel);
}

const XPanelControlRecord& XPanelDriver::control(unsigned int id) const {
    if (const XPanelControlRecord* record = panel().control(id)) {
        return *record;
    }
    throw std::out_of_range("the panel has no control " + io::hexWord(id));
}

const XPanelControlRecord& XPanelDriver::controlByLabel(const std::string& label) const {
    for (const XPanelControlRecord& record : panel().controls) {
        if (record.label == label) {
            return record;
        }
    }
    throw std::out_of_range("the panel has no control labelled '" + label + "'");
}

ControlValue XPanelDriver::shown(unsigned int id) const {
    const XPanelRecord& record = panel();
    const XPanelControlRecord& target = control(id);
    if (!target.hasData) {
        return {};
    }
    void* value = nullptr;
    if (record.type == LWXP_PANEL_FORM) {
        value = m_service.formGet(m_panel, id);
    } else if (record.get != nullptr) {
        value = record.get(record.instance, id);
    }
    if (value == nullptr) {
        return {};
    }
    switch (target.layout()) {
    case ValueLayout::Integer: {
        int integer = 0;
        std::memcpy(&integer, value, sizeof integer);
        return integer;
    }
    case ValueLayout::Number: {
        double scalar = 0.0;
        std::memcpy(&scalar, value, sizeof scalar);
        return scalar;
    }
    case ValueLayout::Triple: {
        std::array<double, 3> triple{};
        std::memcpy(triple.data(), value, sizeof triple);
        return triple;
    }
    case ValueLayout::Text:
        return std::string(static_cast<const char*>(value));
    case ValueLayout::Parameter:
        return ParameterRef{value};
    case ValueLayout::None:
        break;
    }
    return {};
}

std::vector<std::string> XPanelDriver::entries(unsigned int id) const {
    const XPanelControlRecord& target = control(id);
    if (target.popCount == nullptr || target.popName == nullptr) {
        return target.entries;
    }
    std::vector<std::string> names;
    const int count = target.popCount(target.userData);
    for (int index = 0; index < count && index < 4096; ++index) {
        const char* name = target.popName(target.userData, index);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

std::string XPanelDriver::shownText(unsigned int id) const {
    const XPanelControlRecord& target = control(id);
    const ControlValue value = shown(id);
    const std::string& controlClass = target.controlClass;
    if (const int* integer = std::get_if<int>(&value)) {
        if (contains(controlClass, "Boolean")) {
            return *integer != 0 ? "on" : "off";
        }
        if (contains(controlClass, "Pop") || contains(controlClass, "Choice")) {
            const std::vector<std::string> names = entries(id);
            if (*integer >= 0 && static_cast<std::size_t>(*integer) < names.size()) {
                return names[static_cast<std::size_t>(*integer)];
            }
        }
        return std::to_string(*integer);
    }
    if (const double* scalar = std::get_if<double>(&value)) {
        return numberText(controlClass, *scalar);
    }
    if (const auto* triple = std::get_if<std::array<double, 3>>(&value)) {
        return numbersText(controlClass, {(*triple)[0], (*triple)[1], (*triple)[2]});
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* parameter = std::get_if<ParameterRef>(&value)) {
        const ParameterAccess& access = m_service.parameters();
        if (access.read) {
            if (const auto values = access.read(parameter->id)) {
                return numbersText(controlClass, *values);
            }
        }
        return "(parameter)";
    }
    return "(none)";
}

int XPanelDriver::store(unsigned int id, const ControlValue& value, int event) {
    const XPanelRecord& record = panel();
    const XPanelControlRecord& target = control(id);
    auto refuse = [&](const char* what) -> int {
        throw std::invalid_argument("control " + io::hexWord(id) + " ('" + target.label + "') " +
                                    what);
    };
    if (!target.hasData) {
        return refuse("has no value to set");
    }
    int integer = 0;
    std::array<double, 3> numbers{};
    std::string text;
    void* parameterID = nullptr;
    void* argument = nullptr;
    switch (target.layout()) {
    case ValueLayout::Integer:
        if (const int* given = std::get_if<int>(&value)) {
            integer = *given;
        } else {
            return refuse("takes an integer");
        }
        argument = &integer;
        break;
    case ValueLayout::Number:
        if (const double* given = std::get_if<double>(&value)) {
            numbers[0] = *given;
        } else if (const int* whole = std::get_if<int>(&value)) {
            numbers[0] = *whole;
        } else {
            return refuse("takes a number");
        }
        argument = numbers.data();
        break;
    case ValueLayout::Triple:
        if (const auto* given = std::get_if<std::array<double, 3>>(&value)) {
            numbers = *given;
        } else {
            return refuse("takes three numbers");
        }
        argument = numbers.data();
        break;
    case ValueLayout::Text:
        if (const auto* given = std::get_if<std::string>(&value)) {
            text = *given;
        } else {
            return refuse("takes a text");
        }
        argument = text.data();
        break;
    case ValueLayout::Parameter: {
        // The host edits the parameter itself; the module is told through its set function.
        const ParameterAccess& access = m_service.parameters();
        std::vector<double> values;
        if (const double* given = std::get_if<double>(&value)) {
            values = {*given};
        } else if (const auto* triple = std::get_if<std::array<double, 3>>(&value)) {
            values.assign(triple->begin(), triple->end());
        } else {
            return refuse("takes a number or three numbers");
        }
        const ControlValue current = shown(id);
        const auto* parameter = std::get_if<ParameterRef>(&current);
        if (parameter == nullptr) {
            throw ControlNotShown("control " + io::hexWord(id) + " ('" + target.label +
                                  "') shows no parameter now (is its input connected?)");
        }
        if (!access.write) {
            return refuse("holds an animatable parameter, and this host has no parameter service");
        }
        if (!access.write(parameter->id, values)) {
            return refuse("refused the value");
        }
        parameterID = parameter->id;
        argument = parameterID;
        break;
    }
    case ValueLayout::None:
        return refuse(
            ("has data of a type the host does not know ('" + target.dataType + "')").c_str());
    }
    int refresh = 0;
    if (record.type == LWXP_PANEL_FORM) {
        m_service.formSet(m_panel, id, argument);
    } else if (record.set != nullptr) {
        refresh = record.set(record.instance, id, argument);
    }
    if (refresh == LWXP_REFRESH_PANEL) {
        m_service.viewRefresh(m_panel);
    }
    notify(id, id, event);
    return refresh;
}

int XPanelDriver::set(unsigned int id, const ControlValue& value) {
    return store(id, value, LWXP_EVENT_VALUE);
}

int XPanelDriver::drag(unsigned int id, const ControlValue& value) {
    return store(id, value, LWXP_EVENT_DRAG);
}

void XPanelDriver::click(unsigned int id) {
    const XPanelControlRecord& target = control(id);
    if (target.click != nullptr) {
        target.click(m_panel, static_cast<int>(id));
    }
    notify(id, id, LWXP_EVENT_HIT);
}

void XPanelDriver::notify(unsigned int controlId, unsigned int valueId, int event) {
    const XPanelRecord& record = panel();
    if (record.changeNotify != nullptr) {
        record.changeNotify(m_panel, controlId, valueId, event);
    }
}

Raster XPanelDriver::drawControl(unsigned int id, int width, int height, DrawLog* log) const {
    Raster raster(width, height);
    const DrawLog drawn = drawControlInto(id, raster, 0, 0, width, height);
    if (log != nullptr) {
        *log = drawn;
    }
    return raster;
}

DrawLog XPanelDriver::drawControlInto(unsigned int id, Raster& raster, int left, int top, int width,
                                      int height) const {
    const XPanelControlRecord& target = control(id);
    if (target.draw == nullptr) {
        throw std::invalid_argument("control " + io::hexWord(id) + " has no draw function");
    }
    return callDrawFunction(target.draw, m_panel, id, raster, left, top, width, height);
}

DrawLog callDrawFunction(LWXpControlDrawFunc* draw, LWXPanelID panel, unsigned int id,
                         Raster& raster, int left, int top, int width, int height) {
    DrawArea area(raster, left, top, width, height);
    if (draw != nullptr) {
        draw(panel, id, area.id(), width, height);
    }
    return area.log();
}

} // namespace quarn::host
