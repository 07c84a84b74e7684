// What differs between the two builds of the module, decided once at compile time.
#pragma once

#include <cstdint>

#include "hostapi/lwmodule.h"

#if defined(QUARN_FLAVOUR_WINDOWS) == defined(QUARN_FLAVOUR_MAC)
#error "Build the module with exactly one of QUARN_FLAVOUR_WINDOWS or QUARN_FLAVOUR_MAC"
#endif

namespace plx::flavour {

#if defined(QUARN_FLAVOUR_WINDOWS)
inline constexpr std::uint32_t machineCode = LW_MACHINE_WIN64;
inline constexpr const char* versionText = "V1.4 (Win64)";
inline constexpr bool isWindows = true;
#else
inline constexpr std::uint32_t machineCode = LW_MACHINE_MACOSX_I386;
inline constexpr const char* versionText = "V1.4 (OSX-x86)";
inline constexpr bool isWindows = false;
#endif

inline constexpr bool isMac = !isWindows;

} // namespace plx::flavour
