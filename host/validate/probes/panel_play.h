// Plays the user at a server's XPanel: opens it for an instance, gives its controls random
// values they can take, and reads back what every control shows, animatable values included.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "host/validate/child/check_run.h"
#include "host/validate/probes/subject.h"

namespace quarn::host::validate {

// An XPanel of an instance, open while this lives: a node's through its interface class, a
// master's through its options. Null panel() when the server shows none.
class OpenPanel {
public:
    OpenPanel(HostRun& run, const ServerClasses& server, Instance& instance);
    ~OpenPanel();
    OpenPanel(const OpenPanel&) = delete;
    OpenPanel& operator=(const OpenPanel&) = delete;

    LWXPanelID panel() const { return m_panel; }
    XPanelDriver driver() const;
    // Closes the panel now, as the user does.
    void close();

private:
    HostRun& m_run;
    LWXPanelID m_masterPanel = nullptr;
    LWXPanelID m_panel = nullptr;
};

// What every control shows, by control ID, as text that compares exactly (numbers with all
// their digits; animatable values as their numbers, not their IDs).
std::map<unsigned int, std::string> shownSettings(HostRun& run, const XPanelDriver& driver);

// Whether the control says which values it takes: a range hint, a list's entries, a boolean.
bool declaresValues(const XPanelDriver& driver, const XPanelControlRecord& control);

// A value the control can take, or nothing for a control the validator does not set (no data,
// an animatable parameter, a type it does not know).
ControlValue randomValidValue(Random& random, const XPanelDriver& driver,
                              const XPanelControlRecord& control);

// The user gives every control of the instance's XPanel a random valid value (animatable values
// through the host's parameters). Does nothing for a server without an XPanel. With a sweep of
// 0 or more, a control with entries takes entry sweep (modulo their count), so that rounds
// 0, 1, 2, ... go through every entry of every list.
void randomiseSettings(CheckRun& check, HostRun& run, Instance& instance, int sweep = -1);

std::string valueText(const ControlValue& value);

} // namespace quarn::host::validate
