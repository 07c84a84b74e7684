// quarnhost panel: opens a server's panel through its interface activation and draws it into
// a PNG file.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "host/core/server_names.h"
#include "host/panels/lwpanel_driver.h"
#include "host/panels/png_file.h"
#include "host/panels/xpanel_driver.h"
#include "host/panels/xpanel_renderer.h"
#include "host/run/host.h"
#include "host/sessions/panel_subject.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/scene_setup.h"

namespace quarn::tool {

namespace {

struct PanelOptions {
    std::string module;
    std::string server;
    std::string output;
    int width = 360;
    std::string scene;
    std::string settings;
};

// A master's panel: its options opened as the user opens them, an XPanel drawn like any, a
// classic panel drawn while it is open and then closed.
int drawMasterPanel(host::Host& host, const host::LoadedModule& module,
                    const PanelOptions& options) {
    std::optional<host::Raster> drawn;
    std::size_t controls = 0;
    try {
        host::MasterInstance& master = host.masters().start(module, options.server);
        host.lwpanels().setUser([&](host::LWPanelDriver& user) {
            drawn = user.draw();
            controls = user.panel().controls.size();
            user.close();
        });
        const host::OptionsResult result = host.masters().options(master);
        if (result.xpanel != nullptr) {
            const host::XPanelDriver driver(host.xpanels(), result.xpanel);
            host::PanelLayout layout;
            layout.width = options.width;
            drawn = host::renderPanel(driver, layout);
            controls = driver.panel().controls.size();
            host.xpanels().destroy(result.xpanel);
        }
        if (!drawn) {
            throw host::MasterError("'" + options.server + "' built no panel");
        }
        host::writePng(*drawn, options.output);
    } catch (const std::exception& error) {
        sayError("quarnhost: %s\n", error.what());
        return 1;
    }
    std::cout << options.output << ": panel of '" << options.server << "', " << drawn->width()
              << " x " << drawn->height() << " pixels, " << controls << " controls\n";
    host.masters().endRun();
    printMessages(host, std::cerr);
    for (const std::string& fault : host.lwpanels().faults()) {
        sayError("panel fault: %s\n", fault.c_str());
    }
    return 0;
}

int runPanel(const PanelOptions& options) {
    if (!canWritePng(options.output)) {
        return 1;
    }
    host::Host host;
    if (!prepareScene(host, options.scene, options.settings)) {
        return 1;
    }
    const host::LoadedModule* module = nullptr;
    try {
        module = &host.load(options.module);
    } catch (const host::LoadError& error) {
        sayError("quarnhost: %s\n", error.what());
        return 1;
    }
    const std::vector<std::string> servers = host::serverNames(*module, "");
    if (std::find(servers.begin(), servers.end(), options.server) == servers.end()) {
        sayError("quarnhost: module '%s' %s\n", options.module.c_str(),
                 host::noSuchServer(*module, options.server, "").c_str());
        return 2;
    }
    if (module->find(LWMASTER_HANDLER_CLASS, options.server) != nullptr) {
        return drawMasterPanel(host, *module, options);
    }
    try {
        host::PanelSubject subject(host, *module, options.server);
        const host::XPanelDriver driver(host.xpanels(), subject.panel());
        host::PanelLayout layout;
        layout.width = options.width;
        const host::Raster raster = host::renderPanel(driver, layout);
        host::writePng(raster, options.output);
        std::cout << options.output << ": panel of '" << options.server << "', " << raster.width()
                  << " x " << raster.height() << " pixels, " << driver.panel().controls.size()
                  << " controls\n";
    } catch (const std::exception& error) {
        sayError("quarnhost: %s\n", error.what());
        return 1;
    }
    printMessages(host, std::cerr);
    for (const std::string& fault : host.xpanels().faults()) {
        sayError("panel fault: %s\n", fault.c_str());
    }
    return 0;
}

} // namespace

Verb addPanelCommand(CLI::App& app) {
    auto options = std::make_shared<PanelOptions>();
    CLI::App* panel = app.add_subcommand("panel", "Draw a server's panel into a PNG file");
    panel->add_option("module", options->module, "The module file")->required();
    panel->add_option("server", options->server, "The server's name")->required();
    panel->add_option("-o,--output", options->output, "The PNG file to write")->required();
    panel->add_option("--width", options->width, "The panel's width in pixels")
        ->check(CLI::Range(160, 2048));
    addSceneOption(*panel, options->scene);
    panel->add_option("--settings", options->settings,
                      "The host's settings directory (default: the user's own)");
    return {panel, [options] {
                return runPanel(*options);
            }};
}

} // namespace quarn::tool
