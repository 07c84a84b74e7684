// The studio's token: 32 hexadecimal digits from the system's random source, new each start,
// and the comparison that tells nothing of how much of a guess was right.
#pragma once

#include <string>
#include <string_view>

namespace quarn::host::studio {

// Throws std::runtime_error when the system gives no random bytes.
std::string newAccessToken();

// Whether given is expected, in a time that depends only on expected's length.
bool sameToken(std::string_view given, std::string_view expected);

} // namespace quarn::host::studio
