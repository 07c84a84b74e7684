// Panel values as a person types them: `LABEL=VALUE`, set through the panel as a user would.
#pragma once

#include <string>

#include "host/panels/xpanel_driver.h"
#include "tools/quarnhost/eval_session.h"

namespace quarn::tool {

// The value for one control from its text: a number in the parameter's own units, or with the
// suffix "%" (percent) or "deg" (degrees); three comma-separated numbers for a colour or
// vector; 0 or 1 for a check box; an entry's name or index for a pop-up. Throws UsageError
// naming what the control takes.
host::ControlValue parsePanelValue(const host::XPanelDriver& driver,
                                   const host::XPanelControlRecord& control,
                                   const std::string& text);

// "LABEL=VALUE": finds the control by its label and sets the value through the panel. Throws
// UsageError for an unknown label or a value the control does not take, and ControlWaiting
// (a UsageError too) when the control takes no value now but may once an input is connected.
void setPanelValue(host::XPanelDriver& driver, const std::string& assignment);

class ControlWaiting : public UsageError {
public:
    using UsageError::UsageError;
};

} // namespace quarn::tool
