// Allocations of the calling thread, counted by the benchmark program's own operator new, which
// the module files use too: how many, and the bytes they hold.
#pragma once

#include <cstdint>

namespace quarn::bench {

std::uint64_t allocationsOfThisThread();

// The most bytes that operator new of this thread held at once since the last call of
// startHeapPeak(), beyond what it held at that call. Memory one thread allocates and another
// frees is not followed: measure work on one thread.
void startHeapPeak();
double heapPeakMiB();

} // namespace quarn::bench
