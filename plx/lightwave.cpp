#include "plx/lightwave.h"

#include "platform/processor_count.h"
#include "plx/message.h"

namespace plx {

GlobalFunc* SuperGlobal = nullptr;
std::uint32_t LightWave::productInfo = 0;
std::uint32_t LightWave::systemID = 0;

namespace {

// "System ID" and "Product Info" come back as a plain value in place of a pointer.
std::uint32_t readWord(const char* name) {
    if (SuperGlobal == nullptr) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(SuperGlobal(name, LW_USE_TRANSIENT)));
}

} // namespace

void SetSuperGlobal(GlobalFunc* global) {
    SuperGlobal = global;
    LWMessage::module();
    LightWave::Init();
}

void LightWave::Init() {
    systemID = readWord(LW_SYSTEM_ID_GLOBAL);
    productInfo = readWord(LW_PRODUCT_INFO_GLOBAL);
}

int LightWave::GetNumCores() {
    return platform::processorCount();
}

bool LightWave::isAtLeast(unsigned major, unsigned minor) {
    const unsigned hostMajor = majorVersion();
    return hostMajor > major || (hostMajor == major && minorVersion() >= minor);
}

bool LightWave::requireMinimumVersion(LWError* error) {
    if (isAtLeast(9, 2)) {
        return true;
    }
    if (error != nullptr) {
        *error = newerVersionRequired;
    }
    return false;
}

} // namespace plx
