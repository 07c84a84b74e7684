// What a panel offers a person, control by control, for programs that describe a server rather
// than drive it: XPanels and classic panels alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/panels/lwpanel_driver.h"
#include "host/panels/xpanel_driver.h"

namespace quarn::host {

struct ControlDescription {
    std::string label;
    // The XPanel control's class ("sPercent", "iChoice", ...) or the classic control's kind.
    std::string kind;
    // Whether an XPanel control has a data record, and its type.
    bool hasData = false;
    std::string dataType;
    // The entries of a pop-up, as the panel lists them.
    std::vector<std::string> choices;
    // What the control shows now, as a person reads it; none for a control without data or one
    // that shows no value now (a parameter waiting for its input).
    std::optional<std::string> shown;
    // The rows a classic list box shows, as the module answered them.
    std::vector<std::string> rows;
};

struct PanelDescription {
    std::string kind; // "xpanel" or "classic"
    std::string title;
    std::vector<ControlDescription> controls;
};

PanelDescription describePanel(const XPanelDriver& panel);
PanelDescription describePanel(const LWPanelDriver& panel);

} // namespace quarn::host
