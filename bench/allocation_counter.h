// Allocations of the calling thread, counted by the benchmark program's own operator new, which
// the module files use too.
#pragma once

#include <cstdint>

namespace quarn::bench {

std::uint64_t allocationsOfThisThread();

} // namespace quarn::bench
