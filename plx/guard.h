// The one exception guard around every callback the host receives. No exception crosses into
// the host: a failure becomes an error text that the host shows, or a host error message whose
// first line names the callback, and a fixed result.
#pragma once

#include <cstddef>
#include <exception>
#include <utility>

#include "plx/message.h"

namespace plx {

// A message that must stay readable after the callback returned and the exception is gone.
// Fixed storage, so keeping a message can never fail; a longer message is cut.
class ErrorText {
public:
    const char* keep(const char* message) noexcept;
    const char* text() const noexcept { return text_; }

private:
    static constexpr std::size_t capacity = 1024;
    char text_[capacity] = {};
};

// The message of the exception being handled; one that is not a standard exception has none
// of its own and is reported with a fixed text.
const char* currentExceptionMessage() noexcept;

// Runs body; on any exception returns onFailure(message).
template <class Body, class Failure>
auto guard(Body&& body, Failure&& onFailure) noexcept -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return std::forward<Failure>(onFailure)(currentExceptionMessage());
    }
}

// Callbacks that answer an error text: the exception's message, kept in the callback's text.
template <class Body>
const char* guardErrorText(ErrorText& kept, Body&& body) noexcept {
    return guard(std::forward<Body>(body),
                 [&kept](const char* message) -> const char* { return kept.keep(message); });
}

// Callbacks that report through the host: an error message with the callback's first line and
// the exception's message, then the fixed result.
template <class Result, class Body>
Result guardReported(const char* firstLine, Result onFailure, Body&& body) noexcept {
    return guard(std::forward<Body>(body), [&](const char* message) -> Result {
        LWMessage::showError(firstLine, message);
        return onFailure;
    });
}

template <class Body>
void guardReported(const char* firstLine, Body&& body) noexcept {
    guard(std::forward<Body>(body),
          [&](const char* message) { LWMessage::showError(firstLine, message); });
}

} // namespace plx
