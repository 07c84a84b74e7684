// The studio's routes: a method and a path of segments ("{}" takes any one segment, percent-
// decoded), each with its handler; a path no route has is 404, a route asked with another
// method 405.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarn::host::studio {

struct RouteRequest {
    std::vector<std::string> captures; // the segments "{}" took, in order
    std::map<std::string, std::string> query;
    std::string body;
};

struct RouteAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // The answer is the server-sent event stream.
    bool events = false;
};

using RouteHandler = std::function<RouteAnswer(const RouteRequest& request)>;

class Router {
public:
    void add(const std::string& method, const std::string& pattern, RouteHandler handler);
    // The answer of the route that takes method and segments; 404 or 405 with a JSON error.
    RouteAnswer dispatch(const std::string& method, const std::vector<std::string>& segments,
                         RouteRequest request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> pattern;
        RouteHandler handler;
    };
    static bool matches(const Route& route, const std::vector<std::string>& segments,
                        std::vector<std::string>& captures);

    std::vector<Route> m_routes;
};

// The path's segments, each percent-decoded; false for a path that does not decode (a
// segment with a NUL, a '%' not followed by two hexadecimal digits).
bool pathSegments(const std::string& path, std::vector<std::string>& segments);
bool percentDecode(const std::string& text, std::string& decoded);

// {"error": text}.
RouteAnswer errorAnswer(int status, const std::string& text);

} // namespace quarn::host::studio
