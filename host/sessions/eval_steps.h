// quarnhost eval's request in the words a person types (panel values as the panel shows them,
// constants for inputs, a spot), and the order its steps are taken in on one node.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/sessions/eval_session.h"
#include "hostapi/lwhandler.h"

namespace quarn::host {

struct EvalRequest {
    std::vector<std::string> sets;    // LABEL=VALUE, as the panel shows the value
    std::vector<std::string> inputs;  // NAME=VALUE, a constant connected to the input
    std::vector<std::string> outputs; // none: every output
    std::optional<double> time;       // seconds; with frame, or either alone
    std::optional<int> frame;
    int mode = LW_RENDER_MODE_PREVIEW;
    std::string spot;      // KEY=VALUE,... (parseSpot)
    std::string raySource; // camera, none or an item's name (raySourceItem)
    int repeat = 1;
    bool trace = false;
};

// Takes the request's steps on the session's node as a user would: panel values first, then
// the inputs connected, then the values of controls that take one only while an input is
// connected, then the spot read against the host's scene, and the outputs evaluated (the panel
// stays open until then). Throws RequestError for what in the request cannot be, NodeFailure
// when the node fails.
std::vector<EvalResult> runEvalSteps(EvalSession& session, const EvalRequest& request);

} // namespace quarn::host
