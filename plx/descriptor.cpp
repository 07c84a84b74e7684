#include "plx/descriptor.h"

#include "plx/export.h"
#include "plx/flavour.h"
#include "plx/server.h"

extern "C" {
QUARN_EXPORT ModuleDescriptor _mod_descrip = {
    LW_MODULE_SYNC,          LW_MODULE_VERSION,        plx::flavour::machineCode,
    &plx::LWServer::Startup, &plx::LWServer::Shutdown, nullptr,
};
}

namespace plx {

ModuleDescriptor& moduleDescriptor() noexcept {
    return _mod_descrip;
}

} // namespace plx
