// The host's identification words: which version it reports and which program it is.
#pragma once

#include <cstdint>
#include <string>

namespace quarn::host {

enum class Program : std::uint32_t { Layout = 0x0, Modeller = 0x1, RenderNode = 0x2 };

struct HostIdentity {
    unsigned major = 9;
    unsigned minor = 6;
    unsigned build = 0;
    Program program = Program::Layout;

    std::uint32_t productWord() const;
    std::uint32_t systemWord() const;

    // "9.2", "10.0": a version as the user writes it; throws std::invalid_argument otherwise.
    static HostIdentity parseVersion(const std::string& text, HostIdentity base);
    static HostIdentity parseVersion(const std::string& text);
};

} // namespace quarn::host
