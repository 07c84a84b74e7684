#include "host/validate/probes/answer_pages.h"

namespace quarn::host::validate {

namespace {

namespace pages = guarded_pages;

// What runs, named in findings: read by the fault handler.
char answerCheck[100] = "";

// ---- The fault handler's part: only what is safe in a signal handler ----

[[noreturn]] void reportAnswer(const AnswerPages::Span& span, const void* address) {
    const auto* at = static_cast<const unsigned char*>(address);
    pages::FindingText finding;
    const unsigned char* end = span.base + span.size - span.guard;
    if (at >= end) {
        finding.add("finding\tread past the end of a text the host answered: ");
        finding.add(span.what);
        finding.add(", of ");
        finding.add(static_cast<unsigned long long>(span.length));
        finding.add(" bytes with its terminator, during ");
        finding.add(answerCheck);
    } else {
        finding.add("finding\twrote into a text the host answered: byte ");
        finding.add(static_cast<unsigned long long>(at - (end - span.length)));
        finding.add(" of ");
        finding.add(span.what);
        finding.add(", during ");
        finding.add(answerCheck);
        finding.add(" (what the host answers is the host's, and other modules read it too: "
                    "copy it to change it)");
    }
    finding.add("\nverdict\tfail\n");
    pages::reportAndEnd(finding);
}

} // namespace

AnswerPages::AnswerPages(std::size_t capacity, const std::string& check)
    : m_spans(capacity, &reportAnswer) {
    pages::copyBounded(answerCheck, sizeof answerCheck, check);
}

const char* AnswerPages::keep(std::string_view text, std::string_view what) {
    std::string key;
    key.reserve(what.size() + 1 + text.size());
    key.append(what).append(1, '\0').append(text);
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_kept.find(key); found != m_kept.end()) {
        return found->second;
    }
    if (m_spans.full()) {
        return nullptr;
    }
    const std::string terminated(text);
    const pages::Placed placed = pages::placeReadOnly(terminated.c_str(), terminated.size() + 1, 1);
    if (placed.copy == nullptr) {
        return nullptr;
    }
    Span span{placed.base, placed.size, placed.guard, terminated.size() + 1, ""};
    std::string named(what);
    named += " (\"";
    named += terminated.substr(0, 48);
    named += terminated.size() > 48 ? "...\")" : "\")";
    pages::copyBounded(span.what, sizeof span.what, named);
    m_spans.add(span);
    const char* kept = static_cast<const char*>(placed.copy);
    m_kept.emplace(std::move(key), kept);
    return kept;
}

} // namespace quarn::host::validate
