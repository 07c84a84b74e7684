// The blocks of the test module's "Stored" server, shared by the server, its tests and the fuzz
// targets whose seeds are its saved files.
#pragma once

#include "hostapi/lwio.h"

namespace quarn::stored {

inline constexpr LWBlockIdent versionBlock{LW_BLOCK_ID('V', 'E', 'R', 'S'), "Version"};
inline constexpr LWBlockIdent flagBlock{LW_BLOCK_ID('F', 'L', 'A', 'G'), "Flag"};
inline constexpr LWBlockIdent itemBlock{LW_BLOCK_ID('I', 'T', 'E', 'M'), "Item"};
inline constexpr LWBlockIdent colourBlock{LW_BLOCK_ID('C', 'O', 'L', 'R'), "Colour"};
inline constexpr LWBlockIdent percentBlock{LW_BLOCK_ID('P', 'C', 'N', 'T'), "Percent"};
// Inside "ITEM".
inline constexpr LWBlockIdent modeBlock{LW_BLOCK_ID('M', 'O', 'D', 'E'), "Mode"};
inline constexpr LWBlockIdent nameBlock{LW_BLOCK_ID('N', 'A', 'M', 'E'), "Name"};
inline constexpr LWBlockIdent countBlock{LW_BLOCK_ID('C', 'N', 'T', ' '), "Count"};
inline constexpr LWBlockIdent innerBlock{LW_BLOCK_ID('I', 'N', 'N', 'R'), "Inner"};
// Inside "INNR".
inline constexpr LWBlockIdent depthBlock{LW_BLOCK_ID('D', 'P', 'T', 'H'), "Depth"};
inline constexpr LWBlockIdent byteBlock{LW_BLOCK_ID('B', 'Y', 'T', 'E'), "Byte"};

} // namespace quarn::stored
