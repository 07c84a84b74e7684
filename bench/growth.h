// What the growth benchmarks share with the table of figures.
#pragma once

namespace quarn::bench {

// The counter in which a growth benchmark reports the peak memory of its work, in MiB: for a
// render the growth of the resident memory (peak_memory.h), which covers the ray tracer's own
// allocations and every page touched; for work of kilobytes (the file forms, node chains) the
// heap its thread held (allocation_counter.h), exact where pages are too coarse.
inline constexpr const char* peakCounter = "peak_MiB";

// Growth counts as linear while a cost's ratio to the smallest case is at most this many times
// the work's ratio: fixed costs only ever bring the ratio below the work's.
inline constexpr double linearGrowth = 1.15;

} // namespace quarn::bench
