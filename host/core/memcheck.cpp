#include "host/core/memcheck.h"

#include <atomic>

namespace quarn::host::memcheck {

namespace {

std::atomic<Sink> currentSink{nullptr};

} // namespace

void setSink(Sink sink) {
    currentSink.store(sink);
}

void report(const std::string& finding) noexcept {
    if (const Sink sink = currentSink.load()) {
        try {
            sink(finding);
        } catch (...) {
            // The finding is lost; Valgrind's own report still tells.
        }
    }
}

std::string undefinedText(std::size_t at, std::size_t size) {
    return "byte " + std::to_string(at) + " of its " + std::to_string(size) + " is undefined";
}

std::size_t firstUndefinedInText(const char* text, std::size_t limit) {
    if (!running() || text == nullptr) {
        return allDefined;
    }
    for (std::size_t i = 0; i < limit; ++i) {
        if (firstUndefined(text + i, 1) != allDefined) {
            return i;
        }
        if (text[i] == '\0') {
            break;
        }
    }
    return allDefined;
}

} // namespace quarn::host::memcheck
