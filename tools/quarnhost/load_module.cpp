#include <cstdio>

#include "tools/quarnhost/commands.h"

namespace quarn::tool {

const host::LoadedModule* loadModule(host::Host& host, const std::string& path) {
    try {
        return &host.load(path);
    } catch (const host::LoadError& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        return nullptr;
    }
}

} // namespace quarn::tool
