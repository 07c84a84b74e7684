// Which saved block holds each panel control of a node, learnt from the node itself: a fresh
// node is saved, one control is changed through the panel, and the node is saved again; the
// blocks whose values changed are the control's. The scene file's side of "what the panel
// shows", which a person writing settings by hand needs.
#pragma once

#include <string>
#include <vector>

#include "host/run/host.h"

namespace quarn::host {

struct ControlSetting {
    std::string label;
    std::vector<std::string> paths; // the saved blocks the control changes; none found: empty
    std::string storedUnit;         // how the value is kept ("a fraction: 100 % is 1", ...)
    std::string needsInput;         // the input that must be connected for a value, or empty
};

// One entry per panel control of the node server that holds a value.
std::vector<ControlSetting> controlSettings(Host& host, const LoadedModule& module,
                                            const std::string& server);

// The same as comment lines for a scene file ("# Boost: Colour/Base, ...").
std::string commentsOf(const std::vector<ControlSetting>& settings);

} // namespace quarn::host
