// A 32-bit word as the host's messages print one.
#pragma once

#include <cstdint>
#include <string>

namespace quarn::host {

// 0x and its hex digits, upper case.
std::string hexWord(std::uint32_t value);

} // namespace quarn::host
