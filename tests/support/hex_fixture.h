// Binary fixtures kept as hex text, so that review can read them: pairs of hex digits, any
// whitespace between, '#' to the end of a line is a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// Throws std::runtime_error for a file that cannot be read or holds a stray character.
std::vector<std::uint8_t> readHexFixture(const std::string& path);
std::vector<std::uint8_t> parseHex(const std::string& text);

} // namespace quarn::test
