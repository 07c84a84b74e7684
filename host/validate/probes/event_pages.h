// The data a host hands with an event, kept where a master that reads it after its event, or
// writes it during the event, is caught: each event's data lies read-only at the end of pages
// of its own, with an inaccessible page after it, and once the event has been delivered its
// pages become inaccessible too and stay reserved until this object goes, so that no
// allocation is ever placed there. A read of retired data, a write to live data or a read past
// its end ends the check's child with a finding and a failing verdict in its record, instead of
// a bare crash.
#pragma once

#include <cstddef>
#include <string>

#include "host/validate/probes/guarded_pages.h"

namespace quarn::host::validate {

class EventPages {
public:
    // At most this many events' data at once; only one EventPages may be alive in a process.
    explicit EventPages(std::size_t capacity);

    // A copy of text with its terminator, for one event with this code. Null when the capacity
    // is used up.
    char* text(const std::string& text, int eventCode);
    // A copy of text the host hands in for one call other than an event's, named in a finding by
    // what ("the text handed to the set function of control 'Title'"); retire() ends its call.
    char* text(const std::string& text, const std::string& what);
    // A copy of a record of size bytes the host hands in for one call, aligned as its type
    // needs and named like a text's; retire() ends its call.
    void* bytes(const void* data, std::size_t size, std::size_t alignment, const std::string& what);
    template <typename Record>
    Record* record(const Record& data, const std::string& what) {
        return static_cast<Record*>(bytes(&data, sizeof data, alignof(Record), what));
    }
    // The event was delivered: every copy handed out since the last call becomes inaccessible.
    void retire();
    // What the check does now, named in the finding of a read of retired data.
    void during(const std::string& what);

    struct Span {
        unsigned char* base = nullptr; // the whole reservation, guard page included
        std::size_t size = 0;
        int eventCode = 0;
        std::size_t event = 0; // 1 for the first event's data
        bool retired = false;
        std::size_t guard = 0;  // the inaccessible page's size at the end
        std::size_t length = 0; // the data's bytes, its terminator included
        char what[160] = "";    // for data of a call other than an event's: what it is
    };

private:
    // Copies data to the end of read-only pages of its own, an inaccessible page after them.
    void* copy(const void* data, std::size_t bytes, std::size_t alignment, int eventCode);
    // Names the last copy for findings.
    void name(const std::string& what);

    guarded_pages::SpanTable<Span> m_spans;
    std::size_t m_live = 0;   // spans handed out and not yet retired begin here
    std::size_t m_events = 0; // events retired so far
};

} // namespace quarn::host::validate
