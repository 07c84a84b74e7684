#include "host/studio/access_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace quarn::host::studio {

std::string newAccessToken() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw std::runtime_error("the system gave no random bytes for the studio's token");
        }
        filled += static_cast<std::size_t>(got);
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (const std::uint8_t byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0xf];
    }
    return token;
}

bool sameToken(std::string_view given, std::string_view expected) {
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const auto other = static_cast<unsigned char>(index < given.size() ? given[index] : '\0');
        difference |= static_cast<unsigned>(other ^ static_cast<unsigned char>(expected[index]));
    }
    return difference == 0;
}

} // namespace quarn::host::studio
