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
    Json skipped = Json::array();
    for (const host::SkippedFrame& frame : report.skipped) {
        skipped.push_back({{"frame", frame.frame}, {"file", frame.file}});
    }
    return {{"frames", frames},
            {"skipped", skipped},
            {"stopped", report.stopped},
            {"abandonedFrame", report.abandoned ? Json(*report.abandoned) : Json()},
            {"leftoversRemoved", report.leftoversRemoved},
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

nlohmann::ordered_json pixelTraceJson(const host::PixelTrace& traced, const host::Host& host) {
    using Json = nlohmann::ordered_json;
    const host::SampleTrace& trace = traced.trace;
    Json evaluations = Json::array();
    for (std::size_t i = 0; i < trace.evaluations.size(); ++i) {
        const host::TracedEvaluation& evaluation = trace.evaluations[i];
        evaluations.push_back(
            {{"depth", evaluation.depth},
             {"input", traced.inputs[i]},
             {"output", traced.outputs[i].empty() ? Json() : Json(traced.outputs[i])},
             {"value", evaluation.value ? Json(*evaluation.value) : Json()}});
    }
    Json failures = Json::array();
    for (const host::Failure& failure : traced.failures) {
        failures.push_back({{"node", failure.node.empty() ? Json() : Json(failure.node)},
                            {"first", failure.first},
                            {"second", failure.second}});
    }
    return {{"frame", traced.frame},
            {"x", traced.x},
            {"y", traced.y},
            {"sample", traced.sample},
            {"failed", trace.failed},
            {"colour", trace.failed
                           ? Json()
                           : Json::array({trace.colour[0], trace.colour[1], trace.colour[2]})},
            {"evaluations", evaluations},
            {"messages", messagesJson(host)},
            {"failures", failures}};
}

} // namespace quarn::tool
