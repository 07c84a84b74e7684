#include "plx/guard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace plx {

const char* ErrorText::keep(const char* message) noexcept {
    const char* source = message != nullptr ? message : "";
    const std::size_t length = std::min(std::strlen(source), capacity - 1);
    std::memmove(text_, source, length);
    text_[length] = '\0';
    return text_;
}

const char* currentExceptionMessage() noexcept {
    try {
        throw;
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace plx
