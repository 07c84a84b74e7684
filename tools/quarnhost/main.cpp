// quarnhost: the reference host on the command line.
#include <cstdio>
#include <exception>
#include <vector>

#include "tools/quarnhost/command_line.h"
#include "tools/quarnhost/commands.h"

namespace {

int run(int argc, char** argv) {
    CLI::App app{"quarnhost: a reference host for LightWave 3D plug-in modules"};
    app.require_subcommand(1);
    app.set_version_flag("--version", quarn::tool::versionText());
    // Paths begin with '/' on Wine and Unix; they are never options.
    app.allow_windows_style_options(false);

    std::vector<quarn::tool::Verb> verbs = {
        quarn::tool::addListCommand(app),     quarn::tool::addPanelCommand(app),
        quarn::tool::addEvalCommand(app),     quarn::tool::addDumpCommand(app),
        quarn::tool::addMasterCommand(app),   quarn::tool::addValidateCommand(app),
        quarn::tool::addDescribeCommand(app), quarn::tool::addHelpCommand(app),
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
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "quarnhost: unknown failure\n");
    }
    return 1;
}
