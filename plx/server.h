// The registry into which every server announces itself from a static initialiser, and the
// descriptor's start-up and shut-down functions that hand the host its server table.
#pragma once

#include <vector>

#include "hostapi/lwmodule.h"

namespace plx {

class LWServer {
public:
    LWServer() = delete;

    using Hook = void (*)();

    // Appends one server record. The strings and the tag list stay the caller's static data.
    static void AddPlugin(const char* hostClass, const char* name, ActivateFunc* activate,
                          ServerTagInfo* tags) noexcept;

    // The descriptor's start-up: builds the server table, closed by an all-null record, and
    // returns it; null when the table cannot be built.
    static void* Startup() noexcept;
    // The descriptor's shut-down, given what Startup returned.
    static void Shutdown(void* table) noexcept;

    // Created on first use, so registration works whatever order the static initialisers run
    // in; freed when the module is unloaded, so a host that reloads a module loses nothing.
    static std::vector<ServerRecord>& pluginList();
    static std::vector<Hook>& startupList();
    static std::vector<Hook>& shutdownList();
};

} // namespace plx
