// Holds threads until all of them have arrived, so that their work overlaps even where starting
// a thread takes longer than one thread's whole share. (A mutex and a condition rather than
// std::latch, whose wait never wakes in the Windows build under Wine.)
#pragma once

#include <condition_variable>
#include <mutex>

namespace quarn::host::validate {

class StartingGate {
public:
    explicit StartingGate(int threads) : m_waiting(threads) {}

    void arriveAndWait() {
        std::unique_lock lock(m_mutex);
        if (--m_waiting == 0) {
            m_open.notify_all();
            return;
        }
        m_open.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    int m_waiting;
};

} // namespace quarn::host::validate
