#include "host/studio/event_stream.h"

#include <algorithm>

namespace quarn::host::studio {

void EventStream::publish(const std::string& name, const std::string& data) {
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back("event: " + name + "\ndata: " + data + "\n\n");
        if (m_events.size() > kept) {
            m_events.pop_front();
            ++m_first;
        }
    }
    m_published.notify_all();
}

void EventStream::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_published.notify_all();
}

std::uint64_t EventStream::end() const {
    const std::lock_guard lock(m_mutex);
    return m_first + m_events.size();
}

bool EventStream::closed() const {
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

std::string EventStream::next(std::uint64_t& position, std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    m_published.wait_for(lock, wait,
                         [&] { return m_closed || m_first + m_events.size() > position; });
    if (m_closed) {
        return {};
    }
    position = std::max(position, m_first);
    std::string text;
    for (; position < m_first + m_events.size(); ++position) {
        text += m_events[static_cast<std::size_t>(position - m_first)];
    }
    return text;
}

} // namespace quarn::host::studio
