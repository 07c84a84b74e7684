// quarnhost render and quarnhost demo: a scene rendered to PNG or OpenEXR frames through a
// flavour's module, with a progress bar on a terminal and a summary at the end.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/surface_network.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/sessions/render_session.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/demo_scene.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/output_paths.h"
#include "tools/quarnhost/render_arguments.h"
#include "tools/quarnhost/render_report.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/stop_signals.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

// A bar redrawn in place on a terminal; nothing when standard error is not one.
class ProgressBar {
public:
    ProgressBar() : m_shown(isatty(STDERR_FILENO) != 0) {}
    ~ProgressBar() { finish(); }

    void update(LWFrame frame, double done) {
        if (!m_shown) {
            return;
        }
        constexpr std::size_t width = 40;
        const auto filled = static_cast<std::size_t>(std::clamp(done, 0.0, 1.0) * width);
        std::fprintf(stderr, "\rframe %d [%s%s] %3d%%", frame, std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), static_cast<int>(done * 100.0));
        m_dirty = true;
    }
    void finish() {
        if (m_dirty) {
            std::fprintf(stderr, "\n");
            m_dirty = false;
        }
    }

private:
    bool m_shown;
    bool m_dirty = false;
};

const char* signalName(int number) {
    switch (number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

int runRender(const RenderArguments& arguments, bool demo) {
    std::optional<std::pair<int, int>> pixel;
    host::RenderOptions options;
    try {
        options = renderOptionsOf(arguments, pixel);
    } catch (const UsageError& error) {
        sayError("quarnhost: %s\n", error.what());
        return 2;
    }
    ProgressBar bar;
    options.progress = [&bar](LWFrame frame, double done) {
        bar.update(frame, done);
    };
    // The first signal from here on stops the render; a second ends the process at once.
    const RenderStopRequest stop;
    options.stop = &stop.requested();

    host::Host host;
    const std::string modulePath =
        arguments.module.empty() ? flavourModule(arguments.flavour) : arguments.module;
    const host::LoadedModule* module = loadModule(host, modulePath);
    if (module == nullptr) {
        return 1;
    }
    useDirectories(host, arguments.settings, demo);
    try {
        makeFolder(arguments.output);
        if (!arguments.saveScene.empty()) {
            makeParentFolder(arguments.saveScene);
        }
        std::unique_ptr<host::RenderSession> session;
        if (demo) {
            session = std::make_unique<host::RenderSession>(host, *module, demoScene(),
                                                            demoSceneName(), true);
        } else {
            session = std::make_unique<host::RenderSession>(host, *module, arguments.scene);
        }
        if (pixel) {
            const host::PixelTrace trace =
                session->tracePixel(options, pixel->first, pixel->second, arguments.sample);
            if (arguments.json) {
                printJson(pixelTraceJson(trace, host));
            } else {
                printPixelTrace(trace, std::cout);
                printMessages(host, std::cerr);
            }
            return 0;
        }
        const host::RenderReport report = session->render(options);
        bar.finish();
        if (report.stopped) {
            sayError("quarnhost: stopped by %s: %zu frame%s written, %s\n",
                     signalName(stop.signal()), report.frames.size(),
                     report.frames.size() == 1 ? "" : "s",
                     report.abandoned ? ("frame " + std::to_string(*report.abandoned) +
                                         " abandoned, nothing of it written")
                                            .c_str()
                                      : "no frame in progress");
        }
        if (arguments.json) {
            nlohmann::ordered_json summary = renderSummaryJson(*session, report, host);
            if (report.stopped) {
                summary["signal"] = signalName(stop.signal());
                summary["exit"] = stop.exitStatus();
            }
            printJson(summary);
        } else {
            printRenderSummary(*session, report, std::cout);
            printMessages(host, std::cerr);
        }
        return report.stopped ? stop.exitStatus() : 0;
    } catch (const std::out_of_range& error) {
        sayError("quarnhost: %s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        sayRenderFailure(error);
    }
    // What the modules said before the render stopped may tell why.
    printMessages(host, std::cerr);
    return 1;
}

} // namespace

Verb addRenderCommand(CLI::App& app) {
    auto arguments = std::make_shared<RenderArguments>();
    CLI::App* render = app.add_subcommand("render", "Render a scene into PNG or OpenEXR frames");
    render->add_option("scene", arguments->scene, "A scene file in the host's text form")
        ->required();
    render->add_option("-o,--output", arguments->output, "Where the frames go")
        ->default_val("frames");
    addRenderOptions(*render, *arguments);
    return {render, [arguments] {
                return runRender(*arguments, false);
            }};
}

Verb addDemoCommand(CLI::App& app) {
    auto arguments = std::make_shared<RenderArguments>();
    CLI::App* demo =
        app.add_subcommand("demo", "Render the built-in demo: every server of the module at work");
    demo->add_option("-o,--output", arguments->output, "Where the frames go")
        ->default_val("quarnhost-demo");
    addRenderOptions(*demo, *arguments);
    return {demo, [arguments] {
                return runRender(*arguments, true);
            }};
}

} // namespace quarn::tool
