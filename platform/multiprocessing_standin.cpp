// Stand-in for Multiprocessing Services where the Mac's own is not at hand.
#include "platform/multiprocessing.h"

#include <thread>

extern "C" ItemCount MPProcessors(void) {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}
