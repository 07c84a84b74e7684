#include "tests/support/allocations.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace quarn::test {

namespace {

thread_local bool counting = false;
thread_local int allocations = 0;

[[maybe_unused]] void onAllocation(const volatile void*, std::size_t) {
    if (counting) {
        ++allocations;
    }
}
[[maybe_unused]] void onRelease(const volatile void*) {}

bool install() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onRelease) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

bool canCountAllocations() {
    return install();
}

AllocationCounter::AllocationCounter() {
    install();
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() {
    counting = false;
}

int AllocationCounter::count() const {
    return allocations;
}

} // namespace quarn::test
