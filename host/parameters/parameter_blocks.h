// The blocks in which the host saves a parameter inside the block its owner opened.
#pragma once

#include "hostapi/lwio.h"

namespace quarn::host {

inline constexpr LWBlockIdent typeBlock{LW_BLOCK_ID('P', 'T', 'Y', 'P'), "ParamType"};
inline constexpr LWBlockIdent valueBlock{LW_BLOCK_ID('P', 'V', 'A', 'L'), "Value"};
inline constexpr LWBlockIdent envelopeBlock{LW_BLOCK_ID('P', 'E', 'N', 'V'), "Envelope"};
inline constexpr LWBlockIdent componentBlock{LW_BLOCK_ID('P', 'C', 'M', 'P'), "Component"};
inline constexpr LWBlockIdent keyBlock{LW_BLOCK_ID('P', 'K', 'E', 'Y'), "Key"};

// Every one of them, for those that name blocks they find (dump).
inline constexpr LWBlockIdent parameterBlocks[] = {typeBlock,      valueBlock, envelopeBlock,
                                                   componentBlock, keyBlock,   {0, nullptr}};

} // namespace quarn::host
