// The names under which the host publishes its node tables.
#pragma once

#include "hostapi/lwnodefuncs.h"
#include "plx/globals.h"

namespace plx {

template <>
struct GlobalName<LWNodeFuncs> {
    static constexpr const char* value = LW_NODE_FUNCS_GLOBAL;
};

// The older of the two names; inputs choose theirs by the host version (nGlobalBase).
template <>
struct GlobalName<LWNodeInputFuncs> {
    static constexpr const char* value = LW_NODE_INPUT_FUNCS_GLOBAL;
};

template <>
struct GlobalName<LWNodeOutputFuncs> {
    static constexpr const char* value = LW_NODE_OUTPUT_FUNCS_GLOBAL;
};

template <>
struct GlobalName<LWNodeUtilityFuncs> {
    static constexpr const char* value = LW_NODE_UTILITY_FUNCS_GLOBAL;
};

} // namespace plx
