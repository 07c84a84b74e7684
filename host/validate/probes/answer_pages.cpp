#include "host/validate/probes/answer_pages.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "host/validate/probes/guarded_pages.h"

namespace quarn::host::validate {

namespace {

// What the fault handler reads: set before it is watched, cleared after.
std::atomic<const AnswerPages::Span*> answerSpans{nullptr};
std::atomic<std::size_t> answerCount{0};
char answerCheck[100] = "";

void copyBounded(char* to, std::size_t room, std::string_view from) {
    const std::size_t length = std::min(from.size(), room - 1);
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

// ---- The fault handler's part: only what is safe in a signal handler ----

void claimAnswer(const void* address) {
    const auto* at = static_cast<const unsigned char*>(address);
    const AnswerPages::Span* spans = answerSpans.load();
    const std::size_t count = answerCount.load();
    for (std::size_t i = 0; spans != nullptr && i < count; ++i) {
        const AnswerPages::Span& span = spans[i];
        if (at < span.base || at >= span.base + span.size) {
            continue;
        }
        guarded_pages::FindingText finding;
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
        guarded_pages::reportAndEnd(finding);
    }
}

} // namespace

AnswerPages::AnswerPages(std::size_t capacity, const std::string& check) {
    if (answerSpans.load() != nullptr) {
        throw std::logic_error("only one set of answer pages may be alive at once");
    }
    m_spans.reserve(capacity);
    copyBounded(answerCheck, sizeof answerCheck, check);
    answerSpans = m_spans.data();
    answerCount = 0;
    guarded_pages::watch(&claimAnswer);
}

AnswerPages::~AnswerPages() {
    guarded_pages::unwatch(&claimAnswer);
    answerSpans = nullptr;
    answerCount = 0;
    for (const Span& span : m_spans) {
        guarded_pages::release(span.base, span.size);
    }
}

const char* AnswerPages::keep(std::string_view text, std::string_view what) {
    std::string key;
    key.reserve(what.size() + 1 + text.size());
    key.append(what).append(1, '\0').append(text);
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_kept.find(key); found != m_kept.end()) {
        return found->second;
    }
    if (m_spans.size() == m_spans.capacity()) {
        return nullptr;
    }
    const std::string terminated(text);
    const guarded_pages::Placed placed =
        guarded_pages::placeReadOnly(terminated.c_str(), terminated.size() + 1, 1);
    if (placed.copy == nullptr) {
        return nullptr;
    }
    Span span{placed.base, placed.size, placed.guard, terminated.size() + 1, ""};
    std::string named(what);
    named += " (\"";
    named += terminated.substr(0, 48);
    named += terminated.size() > 48 ? "...\")" : "\")";
    copyBounded(span.what, sizeof span.what, named);
    m_spans.push_back(span);
    answerCount = m_spans.size();
    const char* kept = static_cast<const char*>(placed.copy);
    m_kept.emplace(std::move(key), kept);
    return kept;
}

} // namespace quarn::host::validate
