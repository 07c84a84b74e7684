#include "plx/server.h"

#include <clocale>
#include <new>

#include "plx/descriptor.h"
#include "plx/flavour.h"

namespace plx {

namespace {

void runHooks(const std::vector<LWServer::Hook>& hooks) noexcept {
    for (LWServer::Hook hook : hooks) {
        try {
            hook();
        } catch (...) {
            // Start-up and shut-down report nothing to the host; one failing hook must not
            // keep the others from running.
        }
    }
}

} // namespace

std::vector<ServerRecord>& LWServer::pluginList() {
    static std::vector<ServerRecord> list;
    return list;
}

std::vector<LWServer::Hook>& LWServer::startupList() {
    static std::vector<Hook> list;
    return list;
}

std::vector<LWServer::Hook>& LWServer::shutdownList() {
    static std::vector<Hook> list;
    return list;
}

void LWServer::AddPlugin(const char* hostClass, const char* name, ActivateFunc* activate,
                         ServerTagInfo* tags) noexcept {
    try {
        pluginList().push_back(ServerRecord{hostClass, name, activate, tags});
    } catch (...) {
        // Out of memory while the module loads: the server is left out of the table rather
        // than taking the host down.
    }
}

void* LWServer::Startup() noexcept {
    if constexpr (flavour::isWindows) {
        std::setlocale(LC_ALL, "");
    }
    runHooks(startupList());

    const std::vector<ServerRecord>& plugins = pluginList();
    auto* table = new (std::nothrow) ServerRecord[plugins.size() + 1];
    if (table == nullptr) {
        // No table: the host sees a module without servers and nothing is freed later.
        moduleDescriptor().serverDefs = nullptr;
        return nullptr;
    }
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        table[i] = plugins[i];
    }
    table[plugins.size()] = ServerRecord{nullptr, nullptr, nullptr, nullptr};
    moduleDescriptor().serverDefs = table;
    return table;
}

void LWServer::Shutdown(void* table) noexcept {
    if (table != nullptr) {
        auto* records = static_cast<ServerRecord*>(table);
        if (moduleDescriptor().serverDefs == records) {
            moduleDescriptor().serverDefs = nullptr;
        }
        delete[] records;
    }
    runHooks(shutdownList());
}

} // namespace plx
