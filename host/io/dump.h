// The block tree of a file of either form, as `quarnhost dump` prints it.
#pragma once

#include <ostream>
#include <span>

#include "host/io/block_io.h"

namespace quarn::host::io {

// Prints one line per block: identifier, token where known, and for a leaf its size and the
// values that can be shown; every cut is marked where it is. Answers whether the file was
// whole (no block cut short, no bytes left over). Throws FormatError for data of neither form.
bool dumpBlocks(std::span<const std::uint8_t> data, std::ostream& out);

} // namespace quarn::host::io
