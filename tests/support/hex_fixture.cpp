#include "tests/support/hex_fixture.h"

#include <stdexcept>

#include "host/io/data_file.h"
#include "host/io/value_text.h"

namespace quarn::test {

std::vector<std::uint8_t> parseHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            i = text.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        const int value = host::io::hexDigit(c);
        if (value < 0) {
            throw std::runtime_error(std::string("stray character in hex fixture: ") + c);
        }
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::runtime_error("hex fixture ends in half a byte");
    }
    return bytes;
}

std::vector<std::uint8_t> readHexFixture(const std::string& path) {
    const host::io::Bytes text = host::io::readFile(path);
    return parseHex(std::string(text.begin(), text.end()));
}

} // namespace quarn::test
