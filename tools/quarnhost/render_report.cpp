#include "tools/quarnhost/render_report.h"

#include <string>
#include <vector>

#include "host/io/value_text.h"
#include "tools/quarnhost/platform_report.h"
#include "tools/quarnhost/table_printer.h"

namespace quarn::tool {

namespace {

std::string numbersText(const std::vector<double>& numbers) {
    std::string text;
    for (const double number : numbers) {
        text += (text.empty() ? "" : " ") + host::io::formatDouble(number);
    }
    return text;
}

// "Failed: NODE: FIRST SECOND", the host's own failures named "(host)".
std::string failureLine(const host::Failure& failure) {
    return "Failed: " + (failure.node.empty() ? std::string("(host)") : failure.node) + ": " +
           failure.first + (failure.second.empty() ? "" : " " + failure.second);
}

} // namespace

void printRenderSummary(const host::RenderSession& session, const host::RenderReport& report,
                        std::ostream& out) {
    const std::uint64_t rays = report.rays();
    if (report.stopped) {
        out << "Stopped: ";
    }
    out << "Rendered " << report.frames.size() << " frame" << (report.frames.size() == 1 ? "" : "s")
        << " of " << report.width << "x" << report.height << ", " << report.samples << " sample"
        << (report.samples == 1 ? "" : "s") << " per pixel, on " << report.threads << " thread"
        << (report.threads == 1 ? "" : "s") << " in " << report.seconds << " s\n";
    out << "Rays: " << rays << " (camera " << report.counts.cameraRays
        << ", reflection and refraction " << report.counts.secondaryRays << ", shadow "
        << report.counts.shadowRays << "), "
        << static_cast<std::uint64_t>(
               report.seconds > 0 ? static_cast<double>(rays) / report.seconds : 0)
        << " per second\n";
    for (const host::RenderedFrame& frame : report.frames) {
        if (!frame.file.empty()) {
            out << "  " << frame.file;
            if (frame.markedPixels > 0) {
                out << " (" << frame.markedPixels << " pixels marked)";
            }
            out << "\n";
        }
    }
    for (const host::SkippedFrame& frame : report.skipped) {
        out << "  " << frame.file << " (skipped: there already, or claimed by another render)\n";
    }
    if (report.leftoversRemoved > 0) {
        out << "Removed " << report.leftoversRemoved << " temporary file"
            << (report.leftoversRemoved == 1 ? "" : "s") << " of renders killed before\n";
    }
    TablePrinter nodes({"Node", "Server", "Evaluations", "Cache hits", "Cache misses"});
    for (const host::NodeReport& node : report.nodes) {
        nodes.add({node.name, node.server, std::to_string(node.evaluations),
                   node.answeredAlone ? std::to_string(node.unasked) : "",
                   node.answeredAlone ? std::to_string(node.asked) : ""});
    }
    nodes.print(out);
    printPlatform(report.platform, out);
    TablePrinter commands({"Command", "Issued"});
    for (const auto& [command, count] : session.commands()) {
        commands.add({command, std::to_string(count)});
    }
    commands.print(out);
    for (const std::string& warning : report.warnings) {
        out << "Warning: " << warning << "\n";
    }
    for (const host::Failure& failure : report.failures) {
        out << failureLine(failure) << " (" << failure.spots
            << (failure.spots == 1 ? " time" : " times") << ")\n";
    }
}

void printPixelTrace(const host::PixelTrace& traced, std::ostream& out) {
    const host::SampleTrace& trace = traced.trace;
    out << "Pixel " << traced.x << "," << traced.y << ", sample " << traced.sample << ", frame "
        << traced.frame << ": ";
    if (trace.failed) {
        out << "failed (the frame leaves it out of the pixel)\n";
    } else {
        out << numbersText({trace.colour[0], trace.colour[1], trace.colour[2]}) << "\n";
    }
    for (std::size_t i = 0; i < trace.evaluations.size(); ++i) {
        const host::TracedEvaluation& evaluation = trace.evaluations[i];
        out << std::string(2 + 2 * static_cast<std::size_t>(evaluation.depth), ' ')
            << traced.inputs[i] << " <- ";
        if (traced.outputs[i].empty()) {
            out << "(not connected)\n";
            continue;
        }
        out << traced.outputs[i] << " = "
            << (evaluation.value ? numbersText(*evaluation.value) : "(no value)") << "\n";
    }
    for (const host::Failure& failure : traced.failures) {
        out << failureLine(failure) << "\n";
    }
}

} // namespace quarn::tool
