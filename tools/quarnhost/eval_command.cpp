// quarnhost eval: one node of a module's server on a host, its inputs fed with constants, its
// outputs evaluated for one spot and printed.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "host/sessions/eval_steps.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/eval_report.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/spot_option.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

struct EvalOptions {
    std::string module;
    std::string server;
    host::EvalRequest request;
    bool render = false;
    std::optional<int> renderMode;
    std::string hostVersion;
    bool modeller = false;
    bool json = false;
    std::string scene;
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

int runEval(EvalOptions& options) {
    try {
        const host::HostIdentity identity = identityOf(options);
        options.request.mode = renderModeOf(options);
        host::Host host(identity);
        if (!prepareScene(host, options.scene)) {
            return 1;
        }
        const host::LoadedModule* module = loadModule(host, options.module);
        if (module == nullptr) {
            return 1;
        }
        host::EvalSession session(host, *module, options.server);
        const std::vector<host::EvalResult> results = host::runEvalSteps(session, options.request);
        if (options.json) {
            printEvaluationJson(results, session, host, options.request.trace);
        } else {
            printEvaluation(results, session, host, options.request.trace);
        }
        return 0;
    } catch (const host::RequestError& error) {
        sayError("quarnhost: %s\n", error.what());
        return 2;
    } catch (const host::NodeFailure& failure) {
        sayError("%s\n", failure.what());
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
    eval->add_option("--set", options->request.sets,
                     "LABEL=VALUE: set a panel value as the panel shows it: a bare number in the "
                     "control's unit (percent, degrees or plain), or with %, deg or rad; on or "
                     "off; a choice's label or number")
        ->allow_extra_args(false);
    eval->add_option("--input", options->request.inputs,
                     "NAME=VALUE: connect a constant to an input")
        ->allow_extra_args(false);
    eval->add_option("--output", options->request.outputs,
                     "An output to evaluate (default: every output)")
        ->allow_extra_args(false);
    eval->add_option("--time", options->request.time, "The time in seconds");
    eval->add_option("--frame", options->request.frame, "The frame number");
    eval->add_flag("--render", options->render, "Init in render mode 1 instead of 0");
    eval->add_option("--render-mode", options->renderMode,
                     "The render mode of init: 0 preview (default), 1 render");
    eval->add_option("--repeat", options->request.repeat,
                     "Evaluate the outputs this many rounds for the same spot (default 1)");
    addSpotOption(*eval, options->request.spot);
    eval->add_option("--host-version", options->hostVersion,
                     "The host version to report, e.g. 9.1");
    eval->add_flag("--modeller", options->modeller, "Report the modeller as the host program");
    eval->add_flag("--json", options->json, "Print one JSON object");
    eval->add_flag("--trace", options->request.trace,
                   "List the inputs the node evaluated, in order, and how often each");
    addSceneOption(*eval, options->scene);
    eval->add_option("--ray-source", options->request.raySource,
                     "The item whose ray reaches the spot: camera (the scene's render camera), "
                     "none (the default) or an item's name");
    return {eval, [options] {
                return runEval(*options);
            }};
}

} // namespace quarn::tool
