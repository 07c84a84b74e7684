#include "host/validate/probes/event_pages.h"

namespace quarn::host::validate {

namespace {

namespace pages = guarded_pages;

// What the check does now, read by the fault handler.
char duringText[200] = "";

// ---- The fault handler: only what is safe in a signal handler ----

// The finding for data of a call other than an event's, named by what it is.
void describeCallData(pages::FindingText& finding, const EventPages::Span& span, bool pastEnd,
                      unsigned long long offset) {
    if (span.retired) {
        finding.add("finding\tread the host's data after its call: ");
        finding.add(span.what);
        finding.add(" was read after the call had returned, while ");
        finding.add(duringText);
        finding.add(" (the host frees it once the call returns: copy what is kept)");
    } else if (pastEnd) {
        finding.add("finding\tread past the end of the host's data: ");
        finding.add(span.what);
        finding.add(", of ");
        finding.add(static_cast<unsigned long long>(span.length));
        finding.add(" bytes, while ");
        finding.add(duringText);
    } else {
        finding.add("finding\twrote into the host's data: byte ");
        finding.add(offset);
        finding.add(" of ");
        finding.add(span.what);
        finding.add(", while ");
        finding.add(duringText);
        finding.add(" (what the host hands in is the host's, to be read for the call: copy it to "
                    "change it)");
    }
    finding.add("\nverdict\tfail\n");
}

[[noreturn]] void reportEvent(const EventPages::Span& span, const void* address) {
    pages::FindingText finding;
    const auto* at = static_cast<const unsigned char*>(address);
    const bool pastEnd = at >= span.base + span.size - span.guard;
    const unsigned long long offset =
        static_cast<unsigned long long>(at - (span.base + span.size - span.guard - span.length));
    if (span.what[0] != '\0') {
        describeCallData(finding, span, pastEnd, offset);
        pages::reportAndEnd(finding);
    }
    if (span.retired) {
        finding.add("finding\tread an event's data after its event: the data of event ");
    } else if (pastEnd) {
        finding.add("finding\tread past the end of an event's data: the data of event ");
    } else {
        finding.add("finding\twrote into an event's data: byte ");
        finding.add(offset);
        finding.add(" of the data of event ");
    }
    finding.add(static_cast<unsigned long long>(span.event));
    finding.add(" (code ");
    finding.add(static_cast<unsigned long long>(static_cast<unsigned>(span.eventCode)));
    if (span.retired) {
        finding.add(") was read after that event had returned, while ");
        finding.add(duringText);
        finding.add(" (the host frees or overwrites an event's data once it is delivered: copy "
                    "what is kept)\nverdict\tfail\n");
    } else if (pastEnd) {
        finding.add("), of ");
        finding.add(static_cast<unsigned long long>(span.length));
        finding.add(" bytes, while ");
        finding.add(duringText);
        finding.add("\nverdict\tfail\n");
    } else {
        finding.add(") was written while ");
        finding.add(duringText);
        finding.add(" (what the host hands in is the host's, to be read for the call: copy it to "
                    "change it)\nverdict\tfail\n");
    }
    pages::reportAndEnd(finding);
}

} // namespace

EventPages::EventPages(std::size_t capacity) : m_spans(capacity, &reportEvent) {}

void* EventPages::copy(const void* data, std::size_t bytes, std::size_t alignment, int eventCode) {
    if (m_spans.full()) {
        return nullptr;
    }
    const pages::Placed placed = pages::placeReadOnly(data, bytes, alignment);
    if (placed.copy == nullptr) {
        return nullptr;
    }
    m_spans.add(
        {placed.base, placed.size, eventCode, m_events + 1, false, placed.guard, bytes, {}});
    return placed.copy;
}

void EventPages::name(const std::string& what) {
    Span& span = m_spans[m_spans.size() - 1];
    pages::copyBounded(span.what, sizeof span.what, what);
}

char* EventPages::text(const std::string& text, int eventCode) {
    return static_cast<char*>(copy(text.c_str(), text.size() + 1, 1, eventCode));
}

char* EventPages::text(const std::string& text, const std::string& what) {
    char* copied = this->text(text, 0);
    if (copied != nullptr) {
        name(what);
    }
    return copied;
}

void* EventPages::bytes(const void* data, std::size_t size, std::size_t alignment,
                        const std::string& what) {
    void* copied = copy(data, size, alignment, 0);
    if (copied != nullptr) {
        name(what);
    }
    return copied;
}

void EventPages::retire() {
    for (; m_live < m_spans.size(); ++m_live) {
        pages::makeInaccessible(m_spans[m_live].base, m_spans[m_live].size);
        m_spans[m_live].retired = true;
    }
    ++m_events;
}

void EventPages::during(const std::string& what) {
    pages::copyBounded(duringText, sizeof duringText, what);
}

} // namespace quarn::host::validate
