// Counts what the calling thread allocates between start and stop, through the address
// sanitizer's allocation hooks; without the sanitizer nothing can be counted.
#pragma once

namespace quarn::test {

class AllocationCount {
public:
    // Whether this build can count at all; a test skips without it.
    static bool supported();

    // Counting starts for this thread. Answers whether a probe allocation was seen, without
    // which a count of zero would prove nothing.
    bool start();
    // Counting stops; answers the allocations since start.
    int stop();
};

} // namespace quarn::test
