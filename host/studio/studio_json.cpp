#include "host/studio/studio_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/sessions/session_errors.h"

namespace quarn::host::studio {

namespace {

const char* levelName(PassLevel level) {
    return level == PassLevel::Coarse ? "coarse" : "refined";
}

// JSON has no NaN or infinity: a value that is not finite is null.
Json number(double value) {
    return std::isfinite(value) ? Json(value) : Json();
}

Json numbers(const std::vector<double>& values) {
    Json list = Json::array();
    for (const double value : values) {
        list.push_back(number(value));
    }
    return list;
}

Json portsJson(const std::vector<PortView>& ports, bool inputs) {
    Json list = Json::array();
    for (const PortView& port : ports) {
        Json entry{{"name", port.name}, {"type", port.type}};
        if (inputs) {
            entry["connected"] = port.connected;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

Json valueJson(const PanelValue& value) {
    if (const bool* toggle = std::get_if<bool>(&value)) {
        return *toggle;
    }
    if (const double* scalar = std::get_if<double>(&value)) {
        return number(*scalar);
    }
    if (const auto* list = std::get_if<std::vector<double>>(&value)) {
        return numbers(*list);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return nullptr;
}

std::string numberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json sceneJson(const SceneView& scene) {
    Json surfaces = Json::array();
    for (const std::string& surface : scene.surfaces) {
        surfaces.push_back(surface);
    }
    return {{"name", scene.name},
            {"file", scene.file},
            {"frames",
             {{"start", scene.frameStart}, {"end", scene.frameEnd}, {"step", scene.frameStep}}},
            {"frame", scene.frame},
            {"width", scene.width},
            {"height", scene.height},
            {"samples", scene.samples},
            {"threads", scene.threads},
            {"surfaces", surfaces},
            {"revision", scene.revision},
            {"autosave", scene.autosave.empty()
                             ? Json()
                             : Json{{"file", scene.autosave}, {"newer", scene.autosaveNewer}}}};
}

Json serversJson(const std::vector<ServerView>& servers) {
    Json list = Json::array();
    for (const ServerView& server : servers) {
        list.push_back({{"name", server.name},
                        {"kind", server.host ? "host" : "module"},
                        {"label", server.label},
                        {"group", server.group},
                        {"inputs", portsJson(server.inputs, false)},
                        {"outputs", portsJson(server.outputs, false)}});
    }
    return list;
}

Json networkJson(const NetworkView& network, std::uint64_t revision) {
    Json nodes = Json::array();
    for (const NodeView& node : network.nodes) {
        nodes.push_back({{"name", node.name},
                         {"server", node.server.empty() ? Json() : Json(node.server)},
                         {"hostKind", node.hostKind.empty() ? Json() : Json(node.hostKind)},
                         {"label", node.label},
                         {"inputs", portsJson(node.inputs, true)},
                         {"outputs", portsJson(node.outputs, false)}});
    }
    Json connections = Json::array();
    for (const ConnectionView& connection : network.connections) {
        connections.push_back({{"from", connection.from},
                               {"output", connection.output},
                               {"to", connection.to},
                               {"input", connection.input}});
    }
    return {
        {"name", network.name},
        {"nodes", nodes},
        {"connections", connections},
        {"destination", {{"name", "Surface"}, {"inputs", portsJson(network.destination, true)}}},
        {"revision", revision}};
}

Json panelJson(const PanelView& panel) {
    Json controls = Json::array();
    for (const ControlView& control : panel.controls) {
        Json choices = Json::array();
        for (const std::string& choice : control.choices) {
            choices.push_back(choice);
        }
        controls.push_back({{"label", control.label},
                            {"kind", control.kind},
                            {"value", valueJson(control.value)},
                            {"min", control.minimum ? Json(*control.minimum) : Json()},
                            {"max", control.maximum ? Json(*control.maximum) : Json()},
                            {"choices", choices},
                            {"unit", control.unit},
                            {"enabled", control.enabled}});
    }
    return {{"node", panel.node},
            {"server", panel.server.empty() ? Json() : Json(panel.server)},
            {"panel", panel.panel},
            {"controls", controls}};
}

Json previewJson(const PreviewView& preview) {
    Json nodes = Json::array();
    for (const NodeCountsView& node : preview.nodes) {
        nodes.push_back({{"surface", node.surface},
                         {"name", node.name},
                         {"server", node.server.empty() ? Json() : Json(node.server)},
                         {"evaluations", node.evaluations},
                         {"cacheHits", node.cacheHits},
                         {"secondsPerEvaluation", number(node.secondsPerEvaluation)}});
    }
    Json failures = Json::array();
    for (const std::string& failure : preview.failures) {
        failures.push_back(failure);
    }
    Json region;
    if (preview.region) {
        region = {{"x", preview.region->x},
                  {"y", preview.region->y},
                  {"width", preview.region->width},
                  {"height", preview.region->height}};
    }
    return {{"pass", preview.pass},
            {"level", levelName(preview.level)},
            {"done", preview.done},
            {"fraction", number(preview.fraction)},
            {"frame", preview.frame},
            {"width", preview.width},
            {"height", preview.height},
            {"region", region},
            {"revision", preview.revision},
            {"seconds", number(preview.seconds)},
            {"nodes", nodes},
            {"failures", failures}};
}

Json pixelJson(const PixelView& pixel, const std::vector<MessageView>& messages) {
    Json evaluations = Json::array();
    for (const TraceStep& step : pixel.evaluations) {
        evaluations.push_back({{"depth", step.depth},
                               {"node", step.node.empty() ? Json() : Json(step.node)},
                               {"surface", step.surface.empty() ? Json() : Json(step.surface)},
                               {"server", step.server.empty() ? Json() : Json(step.server)},
                               {"output", step.output.empty() ? Json() : Json(step.output)},
                               {"input", step.input},
                               {"value", step.value ? numbers(*step.value) : Json()}});
    }
    Json failures = Json::array();
    for (const std::string& failure : pixel.failures) {
        failures.push_back(failure);
    }
    Json shown = Json::array();
    for (const MessageView& message : messages) {
        shown.push_back({{"kind", message.kind}, {"text", message.text}});
    }
    return {{"frame", pixel.frame},
            {"x", pixel.x},
            {"y", pixel.y},
            {"sample", pixel.sample},
            {"colour", pixel.failed ? Json()
                                    : Json::array({number(pixel.colour[0]), number(pixel.colour[1]),
                                                   number(pixel.colour[2])})},
            {"failed", pixel.failed},
            {"evaluations", evaluations},
            {"messages", shown},
            {"failures", failures}};
}

Json messagesJson(const std::vector<MessageView>& messages,
                  const std::vector<std::string>& failures) {
    Json list = Json::array();
    for (const MessageView& message : messages) {
        list.push_back({{"kind", message.kind}, {"text", message.text}});
    }
    Json failed = Json::array();
    for (const std::string& failure : failures) {
        failed.push_back(failure);
    }
    return {{"messages", list}, {"failures", failed}};
}

std::string eventData(const StudioEvent& event) {
    switch (event.kind) {
    case StudioEvent::Kind::Revision:
        return std::to_string(event.revision);
    case StudioEvent::Kind::Pass:
        return dump({{"pass", event.pass},
                     {"level", levelName(event.level)},
                     {"fraction", number(event.fraction)},
                     {"done", event.done}});
    case StudioEvent::Kind::Message:
        return dump({{"kind", event.message.kind}, {"text", event.message.text}});
    }
    return "{}";
}

std::string panelText(const std::string& label, const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? "on" : "off";
    }
    if (value.is_number()) {
        return numberText(value.get<double>());
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array() && value.size() == 3 &&
        std::all_of(value.begin(), value.end(),
                    [](const Json& part) { return part.is_number(); })) {
        return numberText(value[0].get<double>()) + "," + numberText(value[1].get<double>()) + "," +
               numberText(value[2].get<double>());
    }
    throw RequestError("panel control '" + label + "': " + dump(value) +
                       " is not a number, on/off, a name or three numbers");
}

} // namespace quarn::host::studio
