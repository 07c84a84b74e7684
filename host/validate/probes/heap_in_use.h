// How much memory the process's allocator hands out now, by whichever count this build and
// system have: the sanitizer allocator's own when the process runs under one, glibc's, or the
// Windows process heaps'. The figure the leak check compares before and after lives of a server.
#pragma once

#include <cstddef>
#include <optional>

namespace quarn::host::validate {

// Bytes in use; nothing when this system offers no count.
std::optional<std::size_t> heapInUse();

} // namespace quarn::host::validate
