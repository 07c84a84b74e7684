// Counts what the calling thread allocates while a counter lives, through the address
// sanitizer's allocation hooks. Builds without that sanitizer cannot count.
#pragma once

namespace quarn::test {

bool canCountAllocations();

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations of this thread since the counter was made.
    int count() const;
};

} // namespace quarn::test
