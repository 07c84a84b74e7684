#include "host/io/value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace quarn::host::io {

namespace {

bool printable(unsigned char c) {
    return c >= 0x20 && c < 0x7F;
}
bool wordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool wordChar(char c) {
    return wordStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string hex(std::uint64_t value, int digits) {
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "%0*llX", digits,
                  static_cast<unsigned long long>(value));
    return text.data();
}

} // namespace

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string identifierText(LWID id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(id >> shift);
        if (!printable(c)) {
            return "0x" + hex(id, 8);
        }
        text += static_cast<char>(c);
    }
    return text;
}

bool isWord(std::string_view text) {
    if (text.empty() || text.size() > 64 || !wordStart(text.front())) {
        return false;
    }
    for (char c : text) {
        if (!wordChar(c)) {
            return false;
        }
    }
    return true;
}

std::string blockName(const LWBlockIdent& id) {
    if (id.token != nullptr && isWord(id.token)) {
        return id.token;
    }
    return "@" + hex(id.id, 8);
}

std::optional<LWID> hexName(std::string_view name) {
    if (name.size() != 9 || name.front() != '@') {
        return std::nullopt;
    }
    LWID id = 0;
    const char* first = name.data() + 1;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, id, 16);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return id;
}

std::string quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (printable(byte)) {
            quoted += c;
        } else {
            quoted += "\\x" + hex(byte, 2);
        }
    }
    return quoted + "\"";
}

std::string formatDouble(double value) {
    std::array<char, 32> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string("nan");
}

std::string describeBytes(std::span<const std::uint8_t> bytes) {
    std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes");
    const std::size_t shown = std::min<std::size_t>(bytes.size(), 32);
    for (std::size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? "  " : " ") + hex(bytes[i], 2);
    }
    if (shown < bytes.size()) {
        text += " ...";
    }
    // A string: printable bytes closed by the one NUL at the end.
    bool isString = bytes.size() >= 2 && bytes.back() == 0;
    for (std::size_t i = 0; isString && i + 1 < bytes.size(); ++i) {
        isString = printable(bytes[i]);
    }
    if (isString) {
        return text + "  " +
               quote(
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1));
    }
    std::uint32_t value = 0;
    for (std::uint8_t byte : bytes) {
        value = (value << 8) | byte;
    }
    switch (bytes.size()) {
    case 1:
        return text + "  = " + std::to_string(value);
    case 2:
        return text + "  = " + std::to_string(static_cast<std::int16_t>(value));
    case 4:
        // Signed and unsigned differ once the top bit is set; both are shown then.
        return text + "  = " + std::to_string(static_cast<std::int32_t>(value)) +
               (value > 0x7FFFFFFFu ? " / " + std::to_string(value) : std::string());
    default:
        return text;
    }
}

} // namespace quarn::host::io
