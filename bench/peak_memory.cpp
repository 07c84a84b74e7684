#include "bench/peak_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace quarn::bench {

namespace {

// A "Vm...:  <n> kB" line of /proc/self/status; -1 when it cannot be read.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

} // namespace

PeakMemory::PeakMemory() {
    malloc_trim(0);
    // "5" resets the peak resident size to the current one (Linux 4.0 on).
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    if (reset) {
        m_startKiB = statusKiB("VmRSS");
    }
}

double PeakMemory::grownMiB() const {
    const long peak = statusKiB("VmHWM");
    if (m_startKiB < 0 || peak < 0) {
        return -1.0;
    }
    return static_cast<double>(peak - m_startKiB) / 1024.0;
}

} // namespace quarn::bench
