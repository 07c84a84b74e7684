#include "host/studio/request_guard.h"

#include "host/studio/access_token.h"

namespace quarn::host::studio {

std::optional<std::string> refusal(const RequestSource& source, int port,
                                   const std::string& token) {
    const std::string portText = std::to_string(port);
    if (source.host != "127.0.0.1:" + portText && source.host != "localhost:" + portText) {
        return "the Host header is '" + source.host + "', not 127.0.0.1:" + portText +
               " or localhost:" + portText;
    }
    if (!source.origin.empty() && source.origin != "http://127.0.0.1:" + portText &&
        source.origin != "http://localhost:" + portText) {
        return "requests from '" + source.origin + "' are not taken";
    }
    if (source.token.empty()) {
        return "the request carries no token (the query's token or the X-Studio-Token header)";
    }
    if (!sameToken(source.token, token)) {
        return "the token is not this studio's";
    }
    return std::nullopt;
}

} // namespace quarn::host::studio
