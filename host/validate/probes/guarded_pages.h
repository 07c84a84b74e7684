// Pages the validator puts within a module's reach, read-only or inaccessible, and the one fault
// handler that turns a module's touch of them into a finding in the check's record. Each kind of
// guarded data watches its own spans: the handler asks each in turn whether a faulting address
// is theirs; one that is writes its finding and ends the child, and a fault no one claims goes
// on to the handler that was there before (a sanitizer's, or the default).
#pragma once

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quarn::host::validate::guarded_pages {

std::size_t pageSize();
// Fresh readable and writable pages, or null.
unsigned char* reserve(std::size_t size);
// Inaccessible, their memory given back, their addresses still reserved.
void makeInaccessible(unsigned char* base, std::size_t size);
// Readable and not writable.
void makeReadOnly(unsigned char* base, std::size_t size);
void release(unsigned char* base, std::size_t size);

// Where a copy of bytes lies at the end of read-only pages of its own, with an inaccessible page
// after them, so that a write and a read past its end both fault.
struct Placed {
    unsigned char* base = nullptr; // the whole reservation, guard page included
    std::size_t size = 0;
    std::size_t guard = 0; // the inaccessible page's size at the end
    void* copy = nullptr;  // null when no pages could be had
};
Placed placeReadOnly(const void* data, std::size_t bytes, std::size_t alignment);

// from, cut to fit the fixed buffer to (room bytes, its terminator included), which the fault
// handler reads.
void copyBounded(char* to, std::size_t room, std::string_view from);

// A finding built in a fixed buffer: all a fault handler may do.
struct FindingText {
    char bytes[512];
    std::size_t length = 0;

    void add(const char* text);
    void add(unsigned long long number);
};
// Writes the finding to the check's record and ends the child.
[[noreturn]] void reportAndEnd(const FindingText& finding);

// Answers whether the address is in its spans; if it is, reports and ends the child.
using Claim = void (*)(const void* address);
// At most a few kinds at once; the handler is installed with the first and removed with the
// last. The record must be open before the first.
void watch(Claim claim);
void unwatch(Claim claim);

// The spans one kind of guarded data has handed out (each Span has the base and size of its
// whole reservation), watched while the table lives and released with it. The table never grows
// past its capacity, so the fault handler reads it while it grows; report, called by the handler
// for a fault in a span's reservation, ends the child. One table of each kind at a time.
template <typename Span>
class SpanTable {
public:
    using Report = void (*)(const Span& span, const void* address);

    SpanTable(std::size_t capacity, Report report) {
        if (s_spans.load() != nullptr) {
            throw std::logic_error("only one table of each kind of guarded pages may be alive");
        }
        m_spans.reserve(capacity);
        s_report = report;
        s_count = 0;
        s_spans = m_spans.data();
        watch(&claim);
    }
    ~SpanTable() {
        unwatch(&claim);
        s_spans = nullptr;
        s_count = 0;
        for (const Span& span : m_spans) {
            release(span.base, span.size);
        }
    }
    SpanTable(const SpanTable&) = delete;
    SpanTable& operator=(const SpanTable&) = delete;

    bool full() const { return m_spans.size() == m_spans.capacity(); }
    std::size_t size() const { return m_spans.size(); }
    Span& operator[](std::size_t index) { return m_spans[index]; }
    // Watched from now on; not past the capacity (see full()).
    Span& add(const Span& span) {
        m_spans.push_back(span);
        s_count = m_spans.size();
        return m_spans.back();
    }

private:
    // Only what is safe in a signal handler.
    static void claim(const void* address) {
        const auto* at = static_cast<const unsigned char*>(address);
        const Span* spans = s_spans.load();
        const std::size_t count = s_count.load();
        for (std::size_t i = 0; spans != nullptr && i < count; ++i) {
            if (at >= spans[i].base && at < spans[i].base + spans[i].size) {
                s_report.load()(spans[i], address);
            }
        }
    }

    inline static std::atomic<const Span*> s_spans{nullptr};
    inline static std::atomic<std::size_t> s_count{0};
    inline static std::atomic<Report> s_report{nullptr};
    std::vector<Span> m_spans;
};

} // namespace quarn::host::validate::guarded_pages
