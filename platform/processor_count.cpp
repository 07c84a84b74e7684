#include "platform/processor_count.h"

#include <thread>

#if defined(QUARN_FLAVOUR_MAC)
#include "platform/multiprocessing.h"
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

int processorCount() {
#if defined(QUARN_FLAVOUR_MAC)
    return static_cast<int>(MPProcessors());
#elif defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
#else
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
#endif
}

} // namespace platform
