// The server-sent events of /api/events: what the studio tells (a revision, a pass, a
// message) kept in a short history that each open stream reads from where it was. A stream
// that falls behind by more than the history skips ahead; the page refetches on what it hears.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace quarn::host::studio {

class EventStream {
public:
    // Adds "event: NAME\ndata: DATA\n\n"; data holds no line breaks.
    void publish(const std::string& name, const std::string& data);
    // Wakes every reader for good: the server is closing.
    void close();

    // Where a new reader starts: after everything published so far.
    std::uint64_t end() const;
    // The text of the events after *position (moved past them), waiting up to wait for one;
    // empty when none came or the stream is closed.
    std::string next(std::uint64_t& position, std::chrono::milliseconds wait);
    bool closed() const;

private:
    static constexpr std::size_t kept = 256;

    mutable std::mutex m_mutex;
    std::condition_variable m_published;
    std::deque<std::string> m_events; // the last ones, the first numbered m_first
    std::uint64_t m_first = 0;
    bool m_closed = false;
};

} // namespace quarn::host::studio
