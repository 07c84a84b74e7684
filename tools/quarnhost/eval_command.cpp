// quarnhost eval: one node of a module's server on a host, its inputs fed with constants, its
// outputs evaluated for one spot and printed.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/panels/xpanel_driver.h"
#include "host/run/host.h"
#include "host/scene/illumination.h"
#include "host/sessions/eval_scene.h"
#include "host/sessions/eval_session.h"
#include "host/sessions/panel_subject.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/eval_report.h"
#include "tools/quarnhost/panel_values.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/spot_option.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

struct EvalOptions {
    std::string module;
    std::string server;
    std::vector<std::string> sets;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::optional<double> time;
    std::optional<int> frame;
    bool render = false;
    std::string hostVersion;
    bool modeller = false;
    bool json = false;
    bool trace = false;
    std::string scene;
    std::string raySource;
    std::string spot;
    std::optional<int> renderMode;
    int repeat = 1;
};

// --render is render mode 1; --render-mode says either mode.
int renderModeOf(const EvalOptions& options) {
    if (options.renderMode) {
        if (*options.renderMode != LW_RENDER_MODE_PREVIEW &&
            *options.renderMode != LW_RENDER_MODE_FINAL) {
            throw UsageError("--render-mode is 0 (preview) or 1 (render), not " +
                             std::to_string(*options.renderMode));
        }
        if (options.render && *options.renderMode != LW_RENDER_MODE_FINAL) {
            throw UsageError("--render is render mode 1; it cannot go with --render-mode 0");
        }
        return *options.renderMode;
    }
    return options.render ? LW_RENDER_MODE_FINAL : LW_RENDER_MODE_PREVIEW;
}

host::HostIdentity identityOf(const EvalOptions& options) {
    host::HostIdentity identity;
    if (!options.hostVersion.empty()) {
        try {
            identity = host::HostIdentity::parseVersion(options.hostVersion, identity);
        } catch (const std::invalid_argument&) {
            throw UsageError("--host-version '" + options.hostVersion +
                             "' is not a version such as 9.6");
        }
    }
    if (options.modeller) {
        identity.program = host::Program::Modeller;
    }
    return identity;
}

// The node's panel, for setting its values; a node without one cannot take --set.
std::unique_ptr<host::PanelSubject> openPanel(host::Host& host, const host::LoadedModule& module,
                                              const std::string& server, LWInstance instance) {
    try {
        return std::make_unique<host::PanelSubject>(host, module, server, instance);
    } catch (const host::PanelError& error) {
        throw UsageError("cannot set panel values: " + std::string(error.what()));
    }
}

int runEval(const EvalOptions& options) {
    try {
        const host::HostIdentity identity = identityOf(options);
        const int mode = renderModeOf(options);
        if (options.repeat < 1) {
            throw UsageError("--repeat is a number of rounds from 1, not " +
                             std::to_string(options.repeat));
        }
        host::Host host(identity);
        if (!prepareScene(host, options.scene)) {
            return 1;
        }
        if (options.time && !std::isfinite(*options.time)) {
            throw UsageError("--time must be a finite number of seconds");
        }
        const auto [frame, time] = host::frameAndTime(host.scene(), options.time, options.frame);
        if (!options.raySource.empty() && options.spot.find("ray-source=") != std::string::npos) {
            throw UsageError("the ray source is named twice: by --ray-source and in --spot");
        }
        const host::LoadedModule* module = loadModule(host, options.module);
        if (module == nullptr) {
            return 1;
        }
        host::EvalSession session(host, *module, options.server);
        // Panel values are set here, as a user would, before the inputs are connected; a
        // control that shows its value only while an input is connected (a booster's Maximum)
        // takes it once the inputs are. The panel stays open until the node was evaluated.
        std::unique_ptr<host::PanelSubject> panel;
        std::vector<std::string> waiting;
        if (!options.sets.empty()) {
            panel = openPanel(host, *module, options.server, session.node().instance());
            host::XPanelDriver driver(host.xpanels(), panel->panel());
            for (const std::string& assignment : options.sets) {
                try {
                    setPanelValue(driver, assignment);
                } catch (const ControlWaiting&) {
                    waiting.push_back(assignment);
                }
            }
        }
        for (const std::string& input : options.inputs) {
            const auto equals = input.find('=');
            if (equals == std::string::npos) {
                throw UsageError("--input '" + input + "' is not NAME=VALUE");
            }
            session.connectInput(input.substr(0, equals), input.substr(equals + 1));
        }
        if (!waiting.empty()) {
            host::XPanelDriver driver(host.xpanels(), panel->panel());
            for (const std::string& assignment : waiting) {
                setPanelValueOfNode(host, session.node(), driver, assignment);
            }
        }
        host::Spot spot;
        spot.illuminate = host::sceneIllumination();
        if (!options.spot.empty()) {
            spot = parseSpot(options.spot, host.scene(), spot);
        }
        if (!options.raySource.empty()) {
            try {
                spot.raySource = host::raySourceItem(host.scene(), options.raySource, time);
            } catch (const host::RequestError& error) {
                throw UsageError("--ray-source " + std::string(error.what()));
            }
        }
        session.setSpot(spot);
        session.repeat(options.repeat);
        session.trace(options.trace);
        const std::vector<host::EvalResult> results =
            session.run(options.outputs, mode, frame, time);
        if (options.json) {
            printEvaluationJson(results, session, host, options.trace);
        } else {
            printEvaluation(results, session, host, options.trace);
        }
        return 0;
    } catch (const host::RequestError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        return 2;
    } catch (const host::NodeFailure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

} // namespace

Verb addEvalCommand(CLI::App& app) {
    auto options = std::make_shared<EvalOptions>();
    CLI::App* eval =
        app.add_subcommand("eval", "Create one node, feed its inputs and print its outputs");
    eval->add_option("module", options->module, "The module file")->required();
    eval->add_option("server", options->server, "The node's server name")->required();
    eval->add_option("--set", options->sets,
                     "LABEL=VALUE: set a panel value as the panel shows it: a bare number in the "
                     "control's unit (percent, degrees or plain), or with %, deg or rad; on or "
                     "off; a choice's label or number")
        ->allow_extra_args(false);
    eval->add_option("--input", options->inputs, "NAME=VALUE: connect a constant to an input")
        ->allow_extra_args(false);
    eval->add_option("--output", options->outputs, "An output to evaluate (default: every output)")
        ->allow_extra_args(false);
    eval->add_option("--time", options->time, "The time in seconds");
    eval->add_option("--frame", options->frame, "The frame number");
    eval->add_flag("--render", options->render, "Init in render mode 1 instead of 0");
    eval->add_option("--render-mode", options->renderMode,
                     "The render mode of init: 0 preview (default), 1 render");
    eval->add_option("--repeat", options->repeat,
                     "Evaluate the outputs this many rounds for the same spot (default 1)");
    addSpotOption(*eval, options->spot);
    eval->add_option("--host-version", options->hostVersion,
                     "The host version to report, e.g. 9.1");
    eval->add_flag("--modeller", options->modeller, "Report the modeller as the host program");
    eval->add_flag("--json", options->json, "Print one JSON object");
    eval->add_flag("--trace", options->trace,
                   "List the inputs the node evaluated, in order, and how often each");
    addSceneOption(*eval, options->scene);
    eval->add_option("--ray-source", options->raySource,
                     "The item whose ray reaches the spot: camera (the scene's render camera), "
                     "none (the default) or an item's name");
    return {eval, [options] {
                return runEval(*options);
            }};
}

} // namespace quarn::tool
