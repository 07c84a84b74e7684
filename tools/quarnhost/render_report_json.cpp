#include <string>

#include "tools/quarnhost/messages.h"
#include "tools/quarnhost/platform_report.h"
#include "tools/quarnhost/render_report.h"

namespace quarn::tool {

nlohmann::ordered_json renderSummaryJson(const host::RenderSession& session,
                                         const host::RenderReport& report, const host::Host& host) {
    using Json = nlohmann::ordered_json;
    Json frames = Json::array();
    for (const host::RenderedFrame& frame : report.frames) {
        frames.push_back({{"frame", frame.frame},
                          {"file", frame.file.empty() ? Json() : Json(frame.file)},
                          {"markedPixels", frame.markedPixels}});
    }
    Json nodes = Json::array();
    for (const host::NodeReport& node : report.nodes) {
        Json entry = {{"name", node.name},
                      {"server", node.server.empty() ? Json() : Json(node.server)},
                      {"evaluations", node.evaluations}};
        if (node.answeredAlone) {
            entry["cacheHits"] = node.unasked;
            entry["cacheMisses"] = node.asked;
        }
        nodes.push_back(entry);
    }
    Json commands = Json::object();
    for (const auto& [command, count] : session.commands()) {
        commands[command] = count;
    }
    Json failures = Json::array();
    for (const host::Failure& failure : report.failures) {
        failures.push_back({{"node", failure.node.empty() ? Json() : Json(failure.node)},
                            {"first", failure.first},
                            {"second", failure.second},
                            {"spots", failure.spots}});
    }
    return {{"frames", frames},
            {"width", report.width},
            {"height", report.height},
            {"samples", report.samples},
            {"threads", report.threads},
            {"seconds", report.seconds},
            {"rays",
             {{"camera", report.counts.cameraRays},
              {"reflectionAndRefraction", report.counts.secondaryRays},
              {"shadow", report.counts.shadowRays},
              {"total", report.rays()}}},
            {"nodes", nodes},
            {"messages", messagesJson(host)},
            {"platform", platformJson(report.platform)},
            {"commands", commands},
            {"failures", failures},
            {"warnings", report.warnings}};
}

} // namespace quarn::tool
