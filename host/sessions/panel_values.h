// Panel values as a person types them: `LABEL=VALUE`, set through the panel as a user would.
#pragma once

#include <string>
#include <vector>

#include "host/nodes/node_graph.h"
#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "host/sessions/session_errors.h"

namespace quarn::host {

// The value for one control from its text, as the panel shows it: a bare number in the unit
// the control shows (percent, degrees, or plain), or with "%", "deg" or "rad" meaning what they
// say; three comma-separated numbers for a colour or vector; on or off (1 or 0) for a check
// box; an entry's shown name or its index for a pop-up. Throws RequestError
// naming what the control takes.
ControlValue parsePanelValue(const XPanelDriver& driver, const XPanelControlRecord& control,
                             const std::string& text);

// "LABEL=VALUE": finds the control by its label and sets the value through the panel. Throws
// RequestError for an unknown label, a value the control does not take or one the node does
// not keep (it shows another value after the set), and ControlWaiting
// (a RequestError too) when the control takes no value now but may once an input is connected.
void setPanelValue(XPanelDriver& driver, const std::string& assignment);

class ControlWaiting : public RequestError {
public:
    ControlWaiting(const std::string& what, const XPanelControlRecord& control)
        : RequestError(what), m_control(control.id) {}
    unsigned int control() const { return m_control; }

private:
    unsigned int m_control;
};

// The unconnected inputs of node which, connected to a constant, make the control take a value
// (each is connected in turn and disconnected again).
std::vector<std::string> inputsThatShow(Host& host, ModuleNode& node, const XPanelDriver& driver,
                                        unsigned int control);

// setPanelValue for a node whose inputs are connected: a control that still takes no value is
// answered with the inputs that, connected, would make it take one.
void setPanelValueOfNode(Host& host, ModuleNode& node, XPanelDriver& driver,
                         const std::string& assignment);

} // namespace quarn::host
