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
    // X-Studio-Token, else the query's token, or for the page's files the token in their
    // path; empty when none
    std::string token;
};

// Why the request is refused (403), or nothing when it may go on.
std::optional<std::string> refusal(const RequestSource& source, int port, const std::string& token);

} // namespace quarn::host::studio
