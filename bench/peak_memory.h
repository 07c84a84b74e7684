// How much memory a piece of work held at most: the growth of the process's resident memory at
// its peak over what was resident when the measurement began. Covers every allocation the work
// makes, through operator new, malloc or the ray tracer's own aligned allocations, and every
// page it touches.
#pragma once

namespace quarn::bench {

class PeakMemory {
public:
    // Hands malloc's free memory back to the system first, so that what earlier work freed is
    // not counted as already resident, then starts the kernel's high-water mark afresh.
    PeakMemory();

    // MiB by which the peak exceeds the start; negative where the system keeps no high-water
    // mark that can be started afresh (a figure that needs it then reads MISSING).
    double grownMiB() const;

private:
    long m_startKiB = -1;
};

} // namespace quarn::bench
