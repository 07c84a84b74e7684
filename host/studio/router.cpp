#include "host/studio/router.h"

#include <nlohmann/json.hpp>

#include "host/io/value_text.h"

namespace quarn::host::studio {

namespace {

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return parts;
}

} // namespace

bool percentDecode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t index = 0; index < text.size(); ++index) {
        char c = text[index];
        if (c == '%') {
            if (index + 2 >= text.size()) {
                return false;
            }
            const int high = io::hexDigit(text[index + 1]);
            const int low = io::hexDigit(text[index + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            c = static_cast<char>(high * 16 + low);
            index += 2;
        }
        if (c == '\0') {
            return false;
        }
        decoded += c;
    }
    return true;
}

bool pathSegments(const std::string& path, std::vector<std::string>& segments) {
    segments.clear();
    for (const std::string& part : split(path)) {
        std::string decoded;
        if (!percentDecode(part, decoded)) {
            return false;
        }
        segments.push_back(std::move(decoded));
    }
    return true;
}

RouteAnswer errorAnswer(int status, const std::string& text) {
    RouteAnswer answer;
    answer.status = status;
    answer.body = nlohmann::json{{"error", text}}.dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace);
    return answer;
}

void Router::add(const std::string& method, const std::string& pattern, RouteHandler handler) {
    m_routes.push_back({method, split(pattern), std::move(handler)});
}

bool Router::matches(const Route& route, const std::vector<std::string>& segments,
                     std::vector<std::string>& captures) {
    if (route.pattern.size() != segments.size()) {
        return false;
    }
    captures.clear();
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (route.pattern[index] == "{}") {
            captures.push_back(segments[index]);
        } else if (route.pattern[index] != segments[index]) {
            return false;
        }
    }
    return true;
}

RouteAnswer Router::dispatch(const std::string& method, const std::vector<std::string>& segments,
                             RouteRequest request) const {
    bool known = false;
    std::vector<std::string> captures;
    for (const Route& route : m_routes) {
        if (!matches(route, segments, captures)) {
            continue;
        }
        if (route.method != method) {
            known = true;
            continue;
        }
        request.captures = captures;
        return route.handler(request);
    }
    return known ? errorAnswer(405, "this address does not take " + method)
                 : errorAnswer(404, "no such address");
}

} // namespace quarn::host::studio
