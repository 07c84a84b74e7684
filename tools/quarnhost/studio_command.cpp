// quarnhost studio: a scene served as a local web page until SIGINT or SIGTERM.
#include <iostream>
#include <memory>
#include <string>

#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"

#if defined(QUARN_HAVE_STUDIO_COMMAND)
#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/surface_network.h"
#include "host/scene/scene_file.h"
#include "host/sessions/studio_session.h"
#include "host/studio/studio_server.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/render_arguments.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/stop_signals.h"
#endif

namespace quarn::tool {

#if defined(QUARN_HAVE_STUDIO_COMMAND)

namespace {

struct StudioArguments {
    std::string scene;
    std::string module;
    std::string flavour = "windows";
    std::string settings;
    int threads = 0;
    int port = 0;
    bool noAutosave = false;
};

int runStudio(const StudioArguments& arguments) {
    // The first signal from here on ends the studio cleanly; a second ends the process at once.
    const RenderStopRequest stop;
    host::Host host;
    const std::string modulePath =
        arguments.module.empty() ? flavourModule(arguments.flavour) : arguments.module;
    const host::LoadedModule* module = loadModule(host, modulePath);
    if (module == nullptr) {
        return 1;
    }
    try {
        useDirectories(host, arguments.settings);
        host::StudioOptions options;
        options.scene = arguments.scene;
        if (arguments.threads != 0) {
            options.threads = arguments.threads;
        }
        options.autosave = !arguments.noAutosave;
        host::StudioSession session(host, *module, options);
        host::studio::StudioServer server(session, arguments.port);
        std::cout << "quarnhost studio: " << arguments.scene << "\n"
                  << (options.autosave ? "autosave: " + session.scene().autosave
                                       : std::string("autosave: off"))
                  << "\nopen " << server.address() << std::endl;
        server.serveUntil(stop.requested());
        std::cout << "quarnhost studio: stopped" << std::endl;
        return 0;
    } catch (const std::runtime_error& error) {
        sayRenderFailure(error);
    }
    printMessages(host, std::cerr);
    return 1;
}

} // namespace

Verb addStudioCommand(CLI::App& app) {
    auto arguments = std::make_shared<StudioArguments>();
    CLI::App* studio =
        app.add_subcommand("studio", "Serve a scene's networks, panels and preview as a web page");
    studio->add_option("scene", arguments->scene, "A scene file in the host's text form")
        ->required();
    CLI::Option* module =
        studio->add_option("--module", arguments->module,
                           "The module file (default: the flavour's module beside quarnhost)");
    studio->add_option("--flavour", arguments->flavour, "windows or mac (default: windows)")
        ->check(CLI::IsMember({"windows", "mac"}))
        ->excludes(module);
    studio->add_option("--settings", arguments->settings,
                       "The host's settings directory (default: the user's own)");
    studio->add_option("--threads", arguments->threads, "Render threads")
        ->check(CLI::Range(1, 256));
    studio->add_option("--port", arguments->port, "The port on 127.0.0.1 (default 0: any free one)")
        ->check(CLI::Range(0, 65535));
    studio->add_flag("--no-autosave", arguments->noAutosave,
                     "Write no autosave file beside the scene");
    return {studio, [arguments] {
                return runStudio(*arguments);
            }};
}

#else

Verb addStudioCommand(CLI::App& app) {
    CLI::App* studio = app.add_subcommand(
        "studio", "Serve a scene as a web page (native builds only: not in this one)");
    studio->allow_extras();
    return {studio, [] {
                sayError("quarnhost: studio is not in this build: it needs the renderer and "
                         "cpp-httplib, which only the native 64-bit build has\n");
                return 1;
            }};
}

#endif

} // namespace quarn::tool
