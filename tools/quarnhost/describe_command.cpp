// quarnhost describe: what a person writing scenes needs to know of one server: its records and
// tags, a node's inputs and outputs, its panel's controls, the blocks it saves, and those blocks
// as a "{ Settings" block ready to paste into a scene's node.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "host/core/server_names.h"
#include "host/scene/scene_writer.h"
#include "host/sessions/control_settings.h"
#include "host/sessions/server_description.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/describe_report.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

struct DescribeOptions {
    std::string module;
    std::string server;
    bool json = false;
    bool settings = false;
};

int runDescribe(const DescribeOptions& options) {
    host::Host host;
    // The host's own temporary directories: describing a master leaves the user's files alone.
    host.scene().makeDefault();
    const host::LoadedModule* module = loadModule(host, options.module);
    if (module == nullptr) {
        return 1;
    }
    host::ServerDescription description;
    std::string settingsComments;
    try {
        const std::vector<std::string> servers = host::serverNames(*module, "");
        const bool known =
            std::find(servers.begin(), servers.end(), options.server) != servers.end();
        const bool node = module->find(LW_NODE_HANDLER_CLASS, options.server) != nullptr;
        if (options.settings && known && !node) {
            throw UsageError("--settings: '" + options.server +
                             "' is not a node; scene files hold the settings of nodes only");
        }
        description = host::describeServer(host, *module, options.server);
        if (options.settings && !options.json && description.panel) {
            settingsComments =
                host::commentsOf(host::controlSettings(host, *module, options.server));
        }
    } catch (const host::RequestError& error) {
        sayError("quarnhost: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        sayError("quarnhost: %s\n", error.what());
        printMessages(host, std::cerr);
        return 1;
    }
    if (options.json) {
        printDescriptionJson(host, options.module, description, options.settings);
        return 0;
    }
    if (options.settings) {
        std::cout << settingsComments << host::writeNodeSettings(*description.saved);
    } else {
        printDescription(description);
    }
    printMessages(host, std::cerr);
    return 0;
}

} // namespace

Verb addDescribeCommand(CLI::App& app) {
    auto options = std::make_shared<DescribeOptions>();
    CLI::App* describe = app.add_subcommand(
        "describe", "Describe a server: connectors, panel controls and the blocks it saves");
    describe->add_option("module", options->module, "The module file")->required();
    describe->add_option("server", options->server, "The server's name")->required();
    describe->add_flag("--json", options->json, "Print the description as JSON");
    describe->add_flag("--settings", options->settings,
                       "Print a node's saved blocks as a { Settings block for a scene file");
    return {describe, [options] {
                return runDescribe(*options);
            }};
}

} // namespace quarn::tool
