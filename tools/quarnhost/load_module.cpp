#include <cstdio>

#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/failure_output.h"

namespace quarn::tool {

const host::LoadedModule* loadModule(host::Host& host, const std::string& path) {
    try {
        return &host.load(path);
    } catch (const host::LoadError& error) {
        sayError("quarnhost: %s\n", error.what());
        return nullptr;
    }
}

} // namespace quarn::tool
