// Who may speak to the studio: a request from this machine's page or a script given the
// token. DNS rebinding is kept out by the Host header, other sites' pages by the Origin header,
// and everyone else by the token.
#pragma once

#include <optional>
#include <string>

namespace quarn::host::studio {

struct RequestSource {
    std::string host;   // the Host header
    std::string origin; // the Origin header; empty when none
    std::string token;  // X-Studio-Token, else the query's token; empty when none
    bool tokenNeeded = true;
};

// Why the request is refused (403), or nothing when it may go on.
std::optional<std::string> refusal(const RequestSource& source, int port, const std::string& token);

} // namespace quarn::host::studio
