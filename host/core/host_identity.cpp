#include "host/core/host_identity.h"

#include <charconv>
#include <stdexcept>

namespace quarn::host {

std::uint32_t HostIdentity::productWord() const {
    return ((major & 0xFu) << 20) | ((minor & 0xFu) << 16) | (build & 0xFFFFu);
}

std::uint32_t HostIdentity::systemWord() const {
    return static_cast<std::uint32_t>(program) << 28;
}

HostIdentity HostIdentity::parseVersion(const std::string& text, HostIdentity base) {
    const auto dot = text.find('.');
    auto number = [&](std::string_view part) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            value > 15) {
            throw std::invalid_argument("host version '" + text +
                                        "' is not of the form MAJOR.MINOR with each from 0 to 15");
        }
        return value;
    };
    const std::string_view whole(text);
    base.major = number(whole.substr(0, dot));
    base.minor = dot == std::string::npos ? 0 : number(whole.substr(dot + 1));
    return base;
}

HostIdentity HostIdentity::parseVersion(const std::string& text) {
    return parseVersion(text, HostIdentity{});
}

} // namespace quarn::host
