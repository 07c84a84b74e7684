#include "bench/allocation_counter.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t allocations = 0;
// Bytes held through operator new, by malloc's own count of each block; signed, since a block
// may be freed on a thread other than its own.
thread_local std::int64_t heldBytes = 0;
thread_local std::int64_t peakBytes = 0;
thread_local std::int64_t startBytes = 0;

void* allocate(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        heldBytes += static_cast<std::int64_t>(malloc_usable_size(memory));
        peakBytes = std::max(peakBytes, heldBytes);
        return memory;
    }
    throw std::bad_alloc();
}

void release(void* memory) {
    if (memory != nullptr) {
        heldBytes -= static_cast<std::int64_t>(malloc_usable_size(memory));
        std::free(memory);
    }
}

} // namespace

namespace quarn::bench {

std::uint64_t allocationsOfThisThread() {
    return allocations;
}

void startHeapPeak() {
    startBytes = heldBytes;
    peakBytes = heldBytes;
}

double heapPeakMiB() {
    return static_cast<double>(peakBytes - startBytes) / (1024.0 * 1024.0);
}

} // namespace quarn::bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    release(memory);
}
void operator delete[](void* memory) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    release(memory);
}
