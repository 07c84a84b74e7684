#include "host/validate/probes/heap_in_use.h"

#include "host/core/memcheck.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#endif

namespace quarn::host::validate {

#ifdef _WIN32

// The busy blocks of every heap of the process: the C runtime's heap is one of them.
std::optional<std::size_t> heapInUse() {
    std::vector<HANDLE> heaps(64);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size()) {
        heaps.resize(count);
        count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    }
    if (count == 0) {
        return std::nullopt;
    }
    std::size_t total = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i])) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
                total += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

#else

std::optional<std::size_t> heapInUse() {
    // A sanitizer's allocator replaces malloc: only its own count sees what it hands out. It is
    // looked up, not linked, so that a runtime preloaded under a plain validator is found too.
    using AllocatedBytes = std::size_t (*)();
    static const auto sanitizerCount = reinterpret_cast<AllocatedBytes>(
        dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
    if (sanitizerCount != nullptr) {
        return sanitizerCount();
    }
#if defined(__GLIBC__)
    // Valgrind's allocator replaces malloc and answers mallinfo, but not mallinfo2.
    if (memcheck::running()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const struct mallinfo info = mallinfo();
#pragma GCC diagnostic pop
        return static_cast<std::size_t>(static_cast<unsigned>(info.uordblks)) +
               static_cast<std::size_t>(static_cast<unsigned>(info.hblkhd));
    }
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return std::nullopt;
#endif
}

#endif

} // namespace quarn::host::validate
