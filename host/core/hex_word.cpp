#include "host/core/hex_word.h"

#include <array>
#include <cstdio>

namespace quarn::host {

std::string hexWord(std::uint32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%X", static_cast<unsigned>(value));
    return text.data();
}

} // namespace quarn::host
