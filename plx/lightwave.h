// The host's global lookup and identification words, kept for the whole module.
#pragma once

#include <cstdint>

#include "hostapi/lwhost.h"
#include "hostapi/lwtypes.h"

namespace plx {

// The host's global-lookup function; null until the first activation.
extern GlobalFunc* SuperGlobal;

// Called by every activation right after its version test: keeps the lookup, creates the
// module-wide message accessor on the first call and refreshes the identification words.
void SetSuperGlobal(GlobalFunc* global);

class LightWave {
public:
    LightWave() = delete;

    // "Product Info" and "System ID" as read at the last activation; 0 before the first.
    static std::uint32_t productInfo;
    static std::uint32_t systemID;

    // Reads both words again through the kept lookup.
    static void Init();

    // The number of processors the operating system reports.
    static int GetNumCores();

    static unsigned majorVersion() { return LW_PRODUCT_MAJOR(productInfo); }
    static unsigned minorVersion() { return LW_PRODUCT_MINOR(productInfo); }
    static bool isModeller() { return (systemID & LW_SYSTEM_PROGRAM_MASK) == LW_SYSTEM_MODELLER; }

    // True when the host is at least version major.minor.
    static bool isAtLeast(unsigned major, unsigned minor);

    // The creation test of the nodes that need host 9.2: true when the host is new enough;
    // otherwise stores newerVersionRequired in the creation error slot and answers false.
    static bool requireMinimumVersion(LWError* error);

    // Hosts after 9.4 hand out node inputs through "NodeInputFuncs 2".
    static bool usesNodeInputFuncs2() { return isAtLeast(9, 5); }

    static constexpr const char* newerVersionRequired =
        "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)";
};

} // namespace plx
