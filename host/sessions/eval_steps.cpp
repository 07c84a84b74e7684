#include "host/sessions/eval_steps.h"

#include <cmath>
#include <memory>

#include "host/panels/xpanel_driver.h"
#include "host/scene/illumination.h"
#include "host/sessions/eval_scene.h"
#include "host/sessions/panel_subject.h"
#include "host/sessions/panel_values.h"
#include "host/sessions/spot_text.h"

namespace quarn::host {

namespace {

// The node's panel, for setting its values; a node without one cannot take them.
std::unique_ptr<PanelSubject> openPanel(const EvalSession& session) {
    try {
        return std::make_unique<PanelSubject>(session.host(), session.module(), session.server(),
                                              session.node().instance());
    } catch (const PanelError& error) {
        throw RequestError("cannot set panel values: " + std::string(error.what()));
    }
}

void checkRequest(const EvalRequest& request) {
    if (request.repeat < 1) {
        throw RequestError("--repeat is a number of rounds from 1, not " +
                           std::to_string(request.repeat));
    }
    if (request.time && !std::isfinite(*request.time)) {
        throw RequestError("--time must be a finite number of seconds");
    }
    if (!request.raySource.empty() && request.spot.find("ray-source=") != std::string::npos) {
        throw RequestError("the ray source is named twice: by --ray-source and in --spot");
    }
}

} // namespace

std::vector<EvalResult> runEvalSteps(EvalSession& session, const EvalRequest& request) {
    checkRequest(request);
    Host& host = session.host();
    const auto [frame, time] = frameAndTime(host.scene(), request.time, request.frame);
    // A control that shows its value only while an input is connected (a booster's Maximum)
    // takes it once the inputs are.
    std::unique_ptr<PanelSubject> panel;
    std::vector<std::string> waiting;
    if (!request.sets.empty()) {
        panel = openPanel(session);
        XPanelDriver driver(host.xpanels(), panel->panel());
        for (const std::string& assignment : request.sets) {
            try {
                setPanelValue(driver, assignment);
            } catch (const ControlWaiting&) {
                waiting.push_back(assignment);
            }
        }
    }
    for (const std::string& input : request.inputs) {
        const auto equals = input.find('=');
        if (equals == std::string::npos) {
            throw RequestError("--input '" + input + "' is not NAME=VALUE");
        }
        session.connectInput(input.substr(0, equals), input.substr(equals + 1));
    }
    if (!waiting.empty()) {
        XPanelDriver driver(host.xpanels(), panel->panel());
        for (const std::string& assignment : waiting) {
            setPanelValueOfNode(host, session.node(), driver, assignment);
        }
    }
    Spot spot;
    spot.illuminate = sceneIllumination();
    if (!request.spot.empty()) {
        spot = parseSpot(request.spot, host.scene(), spot);
    }
    if (!request.raySource.empty()) {
        try {
            spot.raySource = raySourceItem(host.scene(), request.raySource, time);
        } catch (const RequestError& error) {
            throw RequestError("--ray-source " + std::string(error.what()));
        }
    }
    session.setSpot(spot);
    session.repeat(request.repeat);
    session.trace(request.trace);
    return session.run(request.outputs, request.mode, frame, time);
}

} // namespace quarn::host
