#include "host/studio/studio_routes.h"

#include <charconv>
#include <limits>

#include "host/sessions/session_errors.h"
#include "host/studio/studio_json.h"

namespace quarn::host::studio {

namespace {

RouteAnswer json(const Json& body) {
    RouteAnswer answer;
    answer.body = dump(body);
    return answer;
}

RouteAnswer png(std::vector<std::uint8_t> bytes) {
    RouteAnswer answer;
    answer.contentType = "image/png";
    answer.body.assign(bytes.begin(), bytes.end());
    return answer;
}

Json objectBody(const RouteRequest& request) {
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        throw RequestError("the body is not a JSON object");
    }
    return body;
}

std::string textField(const Json& body, const char* key, bool required) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) {
        if (required) {
            throw RequestError(std::string("the body has no \"") + key + "\"");
        }
        return {};
    }
    if (!found->is_string()) {
        throw RequestError(std::string("\"") + key + "\" is a string, not " + dump(*found));
    }
    return found->get<std::string>();
}

int whole(const Json& value, const std::string& what) {
    if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
        value.get<long long>() > std::numeric_limits<int>::max()) {
        throw RequestError(what + " is a whole number, not " + dump(value));
    }
    return value.get<int>();
}

int queryNumber(const RouteRequest& request, const std::string& key) {
    const auto found = request.query.find(key);
    if (found == request.query.end()) {
        throw RequestError("the query has no " + key);
    }
    int value = 0;
    const std::string& given = found->second;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), value);
    if (error != std::errc() || end != given.data() + given.size()) {
        throw RequestError(key + " is a whole number, not '" + given + "'");
    }
    return value;
}

std::string queryText(const RouteRequest& request, const std::string& key) {
    const auto found = request.query.find(key);
    if (found == request.query.end()) {
        throw RequestError("the query has no " + key);
    }
    return found->second;
}

NewNode newNode(const Json& body) {
    NewNode node;
    node.server = textField(body, "server", false);
    node.hostKind = textField(body, "hostKind", false);
    node.name = textField(body, "name", false);
    const auto settings = body.find("settings");
    if (settings == body.end() || settings->is_null()) {
        return node;
    }
    if (!settings->is_object()) {
        throw RequestError("\"settings\" is an object of a host node's entries");
    }
    for (const auto& [entry, value] : settings->items()) {
        if (value.is_string()) {
            node.words.emplace_back(entry, value.get<std::string>());
            continue;
        }
        std::vector<double> numbers;
        const Json list = value.is_array() ? value : Json::array({value});
        for (const Json& part : list) {
            if (!part.is_number()) {
                throw RequestError("the setting \"" + entry +
                                   "\" is a word, a number or a list of numbers, not " +
                                   dump(value));
            }
            numbers.push_back(part.get<double>());
        }
        node.values.emplace_back(entry, std::move(numbers));
    }
    return node;
}

PixelRegion regionOf(const Json& value) {
    if (!value.is_object()) {
        throw RequestError("\"region\" is {\"x\", \"y\", \"width\", \"height\"} or null");
    }
    auto part = [&value](const char* key) {
        const auto found = value.find(key);
        if (found == value.end()) {
            throw RequestError(std::string("the region has no \"") + key + "\"");
        }
        return whole(*found, std::string("the region's ") + key);
    };
    return PixelRegion{part("x"), part("y"), part("width"), part("height")};
}

} // namespace

Router studioRoutes(StudioSession& session) {
    Router router;
    router.add("GET", "/api/scene",
               [&session](const RouteRequest&) { return json(sceneJson(session.scene())); });
    router.add("GET", "/api/servers",
               [&session](const RouteRequest&) { return json(serversJson(session.servers())); });
    router.add("GET", "/api/surfaces/{}", [&session](const RouteRequest& request) {
        const NetworkView network = session.network(request.captures[0]);
        return json(networkJson(network, session.scene().revision));
    });
    router.add("POST", "/api/surfaces/{}/nodes", [&session](const RouteRequest& request) {
        const NetworkView network =
            session.addNode(request.captures[0], newNode(objectBody(request)));
        return json(networkJson(network, session.scene().revision));
    });
    router.add("DELETE", "/api/surfaces/{}/nodes/{}", [&session](const RouteRequest& request) {
        const NetworkView network = session.removeNode(request.captures[0], request.captures[1]);
        return json(networkJson(network, session.scene().revision));
    });
    router.add("POST", "/api/surfaces/{}/connections", [&session](const RouteRequest& request) {
        const Json body = objectBody(request);
        const ConnectionView connection{
            textField(body, "from", true), textField(body, "output", true),
            textField(body, "to", true), textField(body, "input", true)};
        const NetworkView network = session.connect(request.captures[0], connection);
        return json(networkJson(network, session.scene().revision));
    });
    router.add("DELETE", "/api/surfaces/{}/connections", [&session](const RouteRequest& request) {
        const NetworkView network = session.disconnect(
            request.captures[0], queryText(request, "to"), queryText(request, "input"));
        return json(networkJson(network, session.scene().revision));
    });
    router.add("GET", "/api/surfaces/{}/nodes/{}/panel", [&session](const RouteRequest& request) {
        return json(panelJson(session.panel(request.captures[0], request.captures[1])));
    });
    router.add("PUT", "/api/surfaces/{}/nodes/{}/panel", [&session](const RouteRequest& request) {
        const Json body = objectBody(request);
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& [label, value] : body.items()) {
            values.emplace_back(label, panelText(label, value));
        }
        return json(panelJson(session.setPanel(request.captures[0], request.captures[1], values)));
    });
    router.add("GET", "/api/surfaces/{}/nodes/{}/panel.png",
               [&session](const RouteRequest& request) {
                   return png(session.panelPicture(request.captures[0], request.captures[1]));
               });
    router.add("GET", "/api/preview",
               [&session](const RouteRequest&) { return json(previewJson(session.preview())); });
    router.add("GET", "/api/preview.png",
               [&session](const RouteRequest&) { return png(session.previewPicture()); });
    router.add("PUT", "/api/preview", [&session](const RouteRequest& request) {
        const Json body = objectBody(request);
        std::optional<int> frame;
        std::optional<std::optional<PixelRegion>> region;
        if (const auto found = body.find("frame"); found != body.end()) {
            frame = whole(*found, "\"frame\"");
        }
        if (const auto found = body.find("region"); found != body.end()) {
            region = found->is_null() ? std::optional<PixelRegion>() : regionOf(*found);
        }
        if (!frame && !region) {
            throw RequestError("the body names a \"frame\" or a \"region\"");
        }
        return json(previewJson(session.movePreview(frame, region)));
    });
    router.add("GET", "/api/pixel", [&session](const RouteRequest& request) {
        const int x = queryNumber(request, "x");
        const int y = queryNumber(request, "y");
        const int sample = request.query.count("sample") != 0 ? queryNumber(request, "sample") : 0;
        const PixelView pixel = session.tracePixel(x, y, sample);
        return json(pixelJson(pixel, session.messages()));
    });
    router.add("GET", "/api/messages", [&session](const RouteRequest&) {
        return json(messagesJson(session.messages(), session.failures()));
    });
    router.add("POST", "/api/save", [&session](const RouteRequest&) {
        return json({{"file", session.save()}});
    });
    router.add("POST", "/api/save-as", [&session](const RouteRequest& request) {
        const Json body = objectBody(request);
        return json({{"file", session.saveAs(textField(body, "name", true))}});
    });
    router.add("POST", "/api/resume", [&session](const RouteRequest&) {
        session.resume();
        return json(sceneJson(session.scene()));
    });
    router.add("GET", "/api/events", [](const RouteRequest&) {
        RouteAnswer answer;
        answer.events = true;
        answer.contentType = "text/event-stream";
        return answer;
    });
    return router;
}

} // namespace quarn::host::studio
