// Under Valgrind's memcheck: every value a module writes through the host's save functions
// is checked for undefined bytes (a field saved from a buffer never filled), and a finding
// names its block and field as the validator does ("block FNOD/LABL ("Label"), field 1
// (bytes)"). Outside Valgrind each call returns at once.
#pragma once

#include <cstddef>

#include "hostapi/lwio.h"

namespace quarn::host::io {

// A block begun on the writer behind handle, which had depth blocks open before it.
void savedBlockBegun(const void* handle, int depth, const LWBlockIdent* id);
void savedBlockEnded(const void* handle);
// One write call of the module: its kind ("integer", "bytes", "float") and its bytes.
void savedField(const void* handle, const char* kind, const void* data, std::size_t size);
void savedText(const void* handle, const char* text);

} // namespace quarn::host::io
