#include "tools/quarnhost/scene_setup.h"

#include <cstdio>

#include "host/scene/item_references.h"
#include "host/scene/scene_file.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/output_paths.h"

namespace quarn::tool {

void addSceneOption(CLI::App& command, std::string& scenePath) {
    command.add_option("--scene", scenePath,
                       "A scene file in the host's text form (default: the built-in scene)");
}

void useUserDirectories(host::Host& host) {
    try {
        host.setDirectories(host::Directories::perUser());
    } catch (const std::exception& error) {
        // Without a home the host keeps its temporary folders; plug-ins still find a directory.
        std::fprintf(stderr, "quarnhost: %s; settings are kept for this run only\n", error.what());
    }
}

void useDirectories(host::Host& host, const std::string& settings, bool ownFolder) {
    if (settings.empty() && ownFolder) {
        host.setDirectories(host::Directories::temporary());
        return;
    }
    if (settings.empty()) {
        useUserDirectories(host);
        return;
    }
    makeFolder(settings);
    host::Directories directories = host::Directories::temporary();
    directories.set("Settings", settings);
    directories.ensure("Settings");
    host.setDirectories(std::move(directories));
}

bool prepareScene(host::Host& host, const std::string& scenePath, const std::string& settings) {
    useUserDirectories(host);
    if (scenePath.empty()) {
        host.scene().makeDefault();
    } else {
        try {
            host::readSceneFile(scenePath, host.scene());
        } catch (const host::SceneFileError& error) {
            sayError("quarnhost: cannot read scene %s\n", error.what());
            return false;
        }
        for (const std::string& warning : host::unresolvedItemNames(host.scene(), scenePath)) {
            std::fprintf(stderr, "quarnhost: warning: %s\n", warning.c_str());
        }
    }
    if (!settings.empty()) {
        // Only the settings are the caller's; the other kinds live for this run.
        useDirectories(host, settings);
    }
    return true;
}

} // namespace quarn::tool
