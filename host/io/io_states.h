// The host's load and save states: the C tables a module receives, over a reader or a writer.
// The tables refer to the reader or writer, which must outlive them.
#pragma once

#include "host/io/block_io.h"
#include "hostapi/lwio.h"

namespace quarn::host::io {

LWLoadState loadStateFor(BlockReader& reader);
LWSaveState saveStateFor(BlockWriter& writer);

} // namespace quarn::host::io
