// quarnhost: the reference host on the command line.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/quarnhost/command_line.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/stop_signals.h"

namespace {

// --json anywhere before "--": a failure answers in JSON too, even one of the command line.
bool jsonAsked(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        const std::string word = argv[index];
        if (word == "--") {
            return false;
        }
        if (word == "--json") {
            return true;
        }
    }
    return false;
}

// The verb the command line names, for the JSON answer of a failure.
std::string verbNamed(const CLI::App& app) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    return chosen.empty() ? std::string() : chosen.front()->get_name();
}

int run(CLI::App& app, int argc, char** argv) {
    // The validator's children speak a command line of their own (host/validate/child).
    if (const std::optional<int> child = quarn::tool::runValidateChild(argc, argv)) {
        return *child;
    }
    app.require_subcommand(1);
    app.set_version_flag("--version", quarn::tool::versionText());
    // Paths begin with '/' on Wine and Unix; they are never options.
    app.allow_windows_style_options(false);

    std::vector<quarn::tool::Verb> verbs = {
        quarn::tool::addListCommand(app),     quarn::tool::addPanelCommand(app),
        quarn::tool::addEvalCommand(app),     quarn::tool::addDumpCommand(app),
        quarn::tool::addMasterCommand(app),   quarn::tool::addValidateCommand(app),
        quarn::tool::addDescribeCommand(app), quarn::tool::addHelpCommand(app),
        quarn::tool::addStudioCommand(app),
    };
#ifdef QUARN_HAVE_RENDER_COMMANDS
    verbs.push_back(quarn::tool::addRenderCommand(app));
    verbs.push_back(quarn::tool::addDemoCommand(app));
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return quarn::tool::answerParseError(app, error);
    }
    for (const quarn::tool::Verb& verb : verbs) {
        if (verb.command->parsed()) {
            return verb.run();
        }
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const quarn::tool::StopSignals signals;
    CLI::App app{"quarnhost: a reference host for LightWave 3D plug-in modules"};
    int status = 1;
    try {
        status = run(app, argc, argv);
    } catch (const std::exception& error) {
        quarn::tool::sayError("quarnhost: %s\n", error.what());
    } catch (...) {
        quarn::tool::sayError("quarnhost: unknown failure");
    }
    if (jsonAsked(argc, argv)) {
        quarn::tool::finishJson(verbNamed(app), status);
    }
    return status;
}
