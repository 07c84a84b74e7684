// Whether what a module hands the host is defined, asked of Valgrind's memcheck at the place
// where it crosses into the host (an output's value, a saved field, a text). Outside Valgrind,
// and in builds without its headers (Windows), each question is a few instructions that answer
// "defined": the hot paths may ask on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#if !defined(_WIN32) && defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define QUARN_MEMCHECK_REQUESTS 1
#endif
#endif
#ifndef QUARN_MEMCHECK_REQUESTS
#define QUARN_MEMCHECK_REQUESTS 0
#endif

namespace quarn::host::memcheck {

// Whether this process runs under Valgrind.
inline bool running() {
#if QUARN_MEMCHECK_REQUESTS
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

constexpr std::size_t allDefined = static_cast<std::size_t>(-1);

// The offset of the first byte of data that memcheck holds undefined (or not the caller's to
// read), or allDefined. A byte found so is also an error in Valgrind's log, with the stack
// that brought the data here and, with --track-origins, where it was left unset.
inline std::size_t firstUndefined(const void* data, std::size_t size) {
#if QUARN_MEMCHECK_REQUESTS
    const auto at = static_cast<std::uintptr_t>(VALGRIND_CHECK_MEM_IS_DEFINED(data, size));
    return at == 0 ? allDefined
                   : static_cast<std::size_t>(at - reinterpret_cast<std::uintptr_t>(data));
#else
    (void)data;
    (void)size;
    return allDefined;
#endif
}

// Where findings go: the validator's child sets a sink for the check it runs; without one a
// finding is only Valgrind's own report. The sink may be called from any thread.
using Sink = void (*)(const std::string& finding);
void setSink(Sink sink);
// Tells the sink, if any, what crossed undefined. Nothing it throws goes further: it may be
// called deep inside a module's call into the host.
void report(const std::string& finding) noexcept;

// Tells the sink the finding that text() builds. Building it may throw (out of memory for the
// text); then only Valgrind's own report tells.
template <class Text>
void reportBuilt(Text&& text) noexcept {
    try {
        report(text());
    } catch (...) {
    }
}

// "byte 8 of its 24 is undefined": memcheck names the first such byte only.
std::string undefinedText(std::size_t at, std::size_t size);

// Checks size bytes at data; when one is undefined, reports what crossed, named by name()
// (called only then).
template <class Name>
void check(const void* data, std::size_t size, Name&& name) {
    if (const std::size_t at = firstUndefined(data, size); at != allDefined) [[unlikely]] {
        reportBuilt([&] { return name() + ": " + undefinedText(at, size); });
    }
}

// The first undefined byte of a NUL-terminated text, read byte by byte so that nothing
// branches on an undefined byte, up to its NUL or limit bytes; allDefined when every byte
// is. Only under Valgrind: elsewhere allDefined at once.
std::size_t firstUndefinedInText(const char* text, std::size_t limit);

// Checks a text the module handed over; reports it, named by name(), when a byte is undefined.
template <class Name>
void checkText(const char* text, Name&& name) {
    if (!running() || text == nullptr) {
        return;
    }
    if (const std::size_t at = firstUndefinedInText(text, 1u << 20); at != allDefined) {
        reportBuilt(
            [&] { return name() + ": byte " + std::to_string(at) + " of the text is undefined"; });
    }
}

} // namespace quarn::host::memcheck
