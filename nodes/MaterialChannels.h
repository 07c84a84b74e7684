// The five channels of a material, in channel order, as the material nodes name their
// connectors and save their settings.
#pragma once

#include <array>
#include <cstddef>

#include "hostapi/lwio.h"

namespace materialchannels {

inline constexpr std::size_t count = 5;

inline constexpr std::array<const char*, count> names = {"Diffuse", "Specular", "Reflection",
                                                         "Refraction", "Transparency"};

// One block per channel. The refraction block's token is spelt as stored scenes hold it.
inline constexpr std::array<LWBlockIdent, count> blocks = {
    {{LW_BLOCK_ID('C', 'D', 'I', 'F'), "Diffuse"},
     {LW_BLOCK_ID('C', 'S', 'P', 'C'), "Specular"},
     {LW_BLOCK_ID('C', 'R', 'F', 'L'), "Reflection"},
     {LW_BLOCK_ID('C', 'R', 'F', 'R'), "Refrection"},
     {LW_BLOCK_ID('C', 'T', 'R', 'N'), "Transparency"}}};

// The channel blocks, then extra, then the end of the list: what a node's load looks for.
template <std::size_t N>
constexpr std::array<LWBlockIdent, count + N + 1>
blockList(const std::array<LWBlockIdent, N>& extra) {
    std::array<LWBlockIdent, count + N + 1> list{};
    for (std::size_t k = 0; k < count; ++k) {
        list[k] = blocks[k];
    }
    for (std::size_t k = 0; k < N; ++k) {
        list[count + k] = extra[k];
    }
    list[count + N] = LWBlockIdent{0, nullptr};
    return list;
}

} // namespace materialchannels
