// How values and names look as text: in the scene form and in what dump prints.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/core/hex_word.h"
#include "hostapi/lwio.h"

namespace quarn::host::io {

// The four characters of an identifier when they are printable, else 0x and eight hex digits.
std::string identifierText(LWID id);

// A block's name in the scene form: its token when that is a word (a letter or '_', then
// letters, digits, '_', '-' or '.', at most 64 characters), else '@' and the identifier in hex.
std::string blockName(const LWBlockIdent& id);
// The identifier of an '@' name, if name is one.
std::optional<LWID> hexName(std::string_view name);
bool isWord(std::string_view text);

// A 32-bit word as the host's messages print one.
using host::hexWord;

// The value of a hex digit, or -1.
int hexDigit(char c);

// A string as a quoted value: '"', '\\' and bytes outside printable ASCII are escaped.
std::string quote(std::string_view text);
// The shortest text that reads back as the same double.
std::string formatDouble(double value);

// Up to 32 bytes in hex, and what they plainly hold (a string, or a 1-, 2- or 4-byte integer).
std::string describeBytes(std::span<const std::uint8_t> bytes);

} // namespace quarn::host::io
