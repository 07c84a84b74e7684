// Every block inside the one a reader is in, by its path of names ("Colour/Base/Value") and
// line, in the order written: what a host compares to see which of the blocks it handed a
// plug-in came back when the plug-in saved.
#pragma once

#include <string>
#include <vector>

#include "host/io/block_io.h"

namespace quarn::host::io {

struct BlockPath {
    std::string path;
    int line = 0; // 0 in the object form
};

// Walks the blocks from where the reader is to the end of its current block, and leaves it
// there. Paths deeper than 64 blocks are cut at that depth.
std::vector<BlockPath> blockPaths(BlockReader& reader);

// The paths of before that after lacks, counting repeats: the third "Key" of before is missing
// when after has two.
std::vector<BlockPath> missingPaths(const std::vector<BlockPath>& before,
                                    const std::vector<BlockPath>& after);

} // namespace quarn::host::io
