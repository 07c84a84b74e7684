// Drives one panel as a person would: reads the value a control shows through the module's
// get function, sets values and drags controls through its set function followed by the
// change notification, clicks buttons, and has custom-drawn controls draw themselves.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "host/panels/raster.h"
#include "host/panels/xpanel_drawing.h"
#include "host/panels/xpanel_service.h"

namespace quarn::host {

// A control that takes a value only while it shows one: an animatable parameter the module
// shows only while an input is connected. The same value may be taken later.
class ControlNotShown : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An animatable parameter's host ID, as a "-env" control shows it.
struct ParameterRef {
    void* id = nullptr;
    bool operator==(const ParameterRef&) const = default;
};

// A control's value: none, or in the layout of its data type.
using ControlValue =
    std::variant<std::monostate, int, double, std::array<double, 3>, std::string, ParameterRef>;

class XPanelDriver {
public:
    // Throws std::out_of_range when the host has no such panel.
    XPanelDriver(XPanelService& service, LWXPanelID panel);

    LWXPanelID id() const { return m_panel; }
    const XPanelRecord& panel() const;
    // Throw std::out_of_range naming what is missing.
    const XPanelControlRecord& control(unsigned int id) const;
    const XPanelControlRecord& controlByLabel(const std::string& label) const;

    // The value the control shows: the module's get function for a view panel, the host's
    // copy for a form panel. Nothing for a control without data.
    ControlValue shown(unsigned int id) const;
    // The same as a person reads it: pop-up entries by name, check boxes as "on" or "off",
    // percentages with "%", angles in degrees, distances in metres ("m"); "(none)" without a
    // value.
    std::string shownText(unsigned int id) const;
    // The entries of a pop-up control: its entry list, or what its pop-up functions answer.
    std::vector<std::string> entries(unsigned int id) const;

    // Sets a value as the user does: the module's set function, then change event 2.
    // Answers the set function's refresh code. Throws std::invalid_argument for a value that
    // does not fit the control's data.
    int set(unsigned int id, const ControlValue& value);
    // The same while dragging: change event 1.
    int drag(unsigned int id, const ControlValue& value);
    // Clicks a button: its click function, then change event 3.
    void click(unsigned int id);
    // Sends a change notification of any event.
    void notify(unsigned int controlId, unsigned int valueId, int event);

    // Has the control draw itself through its draw function into a raster of its size,
    // white at first.
    Raster drawControl(unsigned int id, int width, int height, DrawLog* log = nullptr) const;
    // Draws into a part of a larger raster.
    DrawLog drawControlInto(unsigned int id, Raster& raster, int left, int top, int width,
                            int height) const;

private:
    int store(unsigned int id, const ControlValue& value, int event);

    XPanelService& m_service;
    LWXPanelID m_panel;
};

// Calls a draw function as the host does, with any panel and control ID, into a raster.
DrawLog callDrawFunction(LWXpControlDrawFunc* draw, LWXPanelID panel, unsigned int id,
                         Raster& raster, int left, int top, int width, int height);

} // namespace quarn::host
