#include "tests/support/allocations.h"

#include <atomic>
#include <cstddef>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace quarn::test {

namespace {

thread_local bool counting = false;
std::atomic<int> allocations{0};

[[maybe_unused]] void onAllocation(const volatile void*, std::size_t) {
    if (counting) {
        ++allocations;
    }
}
[[maybe_unused]] void onRelease(const volatile void*) {}

bool installHooks() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&onAllocation, &onRelease) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

bool AllocationCount::supported() {
    return installHooks();
}

bool AllocationCount::start() {
    installHooks();
    counting = true;
    allocations = 0;
    auto probe = std::make_unique<int>(1);
    return allocations.exchange(0) == 1;
}

int AllocationCount::stop() {
    counting = false;
    return allocations.load();
}

} // namespace quarn::test
