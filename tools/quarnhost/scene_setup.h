// The scene behind every verb that creates servers: the default scene, or one read from a file
// given with --scene; and the user's own directories.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/run/host.h"

namespace quarn::tool {

// Adds --scene FILE to a verb.
void addSceneOption(CLI::App& command, std::string& scenePath);

// Gives the host the user's own directories; without a home it keeps its temporary ones and
// says so on standard error.
void useUserDirectories(host::Host& host);

// The user's own directories, or with settings (a folder, created if missing) the host's
// "Settings" directory there and the other kinds temporary, for this run only. With ownFolder
// and no settings, every kind is temporary: the user's own settings are left alone.
void useDirectories(host::Host& host, const std::string& settings, bool ownFolder = false);

// Sets the host's scene (the file's, else the default one) and the user's directories, or with
// settings the host's "Settings" directory there (useDirectories). A scene file the host
// cannot read is reported on standard error and answers false.
bool prepareScene(host::Host& host, const std::string& scenePath, const std::string& settings = {});

} // namespace quarn::tool
