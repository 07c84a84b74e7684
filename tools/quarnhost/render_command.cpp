// quarnhost render and quarnhost demo: a scene rendered to PNG frames through a flavour's
// module, with a progress bar on a terminal and a summary at the end.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/surface_network.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/sessions/render_session.h"
#include "tools/quarnhost/commands.h"
#include "tools/quarnhost/demo_scene.h"
#include "tools/quarnhost/eval_session.h"
#include "tools/quarnhost/output_paths.h"
#include "tools/quarnhost/scene_setup.h"
#include "tools/quarnhost/table_printer.h"

namespace quarn::tool {

namespace {

struct RenderArguments {
    std::string scene;
    std::string module;
    std::string flavour = "windows";
    std::string output;
    std::string frames;
    std::string size;
    int threads = 0;
    int samples = 0;
    bool linear = false;
    std::string format = "png";
    bool json = false;
    std::string settings;
    std::string saveScene;
    std::string pixel;
    std::string region;
    int sample = 0;
    bool trace = false;
};

// The flavour's module beside this program: <bin>/../modules/QuarnTools-<flavour>.so.
std::string flavourModule(const std::string& flavour) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path base = error ? std::filesystem::path(".") : self.parent_path();
    return (base / ".." / "modules" / ("QuarnTools-" + flavour + ".so"))
        .lexically_normal()
        .string();
}

constexpr long frameLimit = 1000000;

// "A-B" or "A"; otherwise the fault, for the message.
std::optional<std::string> parseFrames(const std::string& text,
                                       std::pair<LWFrame, LWFrame>& frames) {
    const std::string form = "--frames takes A-B or one frame A";
    std::istringstream in(text);
    long first = 0;
    if (!(in >> first)) {
        return form;
    }
    long last = first;
    char dash = 0;
    if (in >> dash) {
        if (dash != '-' || !(in >> last)) {
            return form;
        }
    }
    in >> std::ws;
    if (!in.eof()) {
        return form;
    }
    if (first < -frameLimit || last > frameLimit || last < -frameLimit || first > frameLimit) {
        return "--frames: frames are from " + std::to_string(-frameLimit) + " to " +
               std::to_string(frameLimit);
    }
    if (last < first) {
        return "--frames takes A-B with A not after B; " + std::to_string(first) + " is after " +
               std::to_string(last);
    }
    frames = {static_cast<LWFrame>(first), static_cast<LWFrame>(last)};
    return std::nullopt;
}

// "WxH" with both from 1 to 16384.
bool parseSize(const std::string& text, std::pair<int, int>& size) {
    std::istringstream in(text);
    long width = 0, height = 0;
    char by = 0;
    if (!(in >> width >> by >> height) || (by != 'x' && by != 'X')) {
        return false;
    }
    in >> std::ws;
    if (!in.eof() || width < 1 || height < 1 || width > 16384 || height > 16384) {
        return false;
    }
    size = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// A bar redrawn in place on a terminal; nothing when standard error is not one.
class ProgressBar {
public:
    ProgressBar() : m_shown(isatty(STDERR_FILENO) != 0) {}
    ~ProgressBar() { finish(); }

    void update(LWFrame frame, double done) {
        if (!m_shown) {
            return;
        }
        constexpr std::size_t width = 40;
        const auto filled = static_cast<std::size_t>(std::clamp(done, 0.0, 1.0) * width);
        std::fprintf(stderr, "\rframe %d [%s%s] %3d%%", frame, std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), static_cast<int>(done * 100.0));
        m_dirty = true;
    }
    void finish() {
        if (m_dirty) {
            std::fprintf(stderr, "\n");
            m_dirty = false;
        }
    }

private:
    bool m_shown;
    bool m_dirty = false;
};

nlohmann::ordered_json summaryJson(const host::RenderSession& session,
                                   const host::RenderReport& report) {
    using Json = nlohmann::ordered_json;
    const std::uint64_t rays =
        report.counts.cameraRays + report.counts.secondaryRays + report.counts.shadowRays;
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
    Json notifications = Json::array();
    for (const host::GrowlPost& post : report.platform.growlPosts) {
        notifications.push_back({{"title", post.title}, {"description", post.description}});
    }
    Json sounds = Json::array();
    for (const host::SoundPlay& sound : report.platform.sounds) {
        sounds.push_back(sound.sound);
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
              {"total", rays}}},
            {"nodes", nodes},
            {"notifications", notifications},
            {"sounds", sounds},
            {"commands", commands},
            {"failures", failures},
            {"warnings", report.warnings}};
}

void printSummary(const host::RenderSession& session, const host::RenderReport& report,
                  std::ostream& out) {
    const std::uint64_t rays =
        report.counts.cameraRays + report.counts.secondaryRays + report.counts.shadowRays;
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
    TablePrinter nodes({"Node", "Server", "Evaluations", "Cache hits", "Cache misses"});
    for (const host::NodeReport& node : report.nodes) {
        nodes.add({node.name, node.server, std::to_string(node.evaluations),
                   node.answeredAlone ? std::to_string(node.unasked) : "",
                   node.answeredAlone ? std::to_string(node.asked) : ""});
    }
    nodes.print(out);
    for (const host::GrowlPost& post : report.platform.growlPosts) {
        out << "Notification: " << post.title << " — " << post.description << "\n";
    }
    for (const host::SoundPlay& sound : report.platform.sounds) {
        out << "Sound played: " << sound.sound << "\n";
    }
    TablePrinter commands({"Command", "Issued"});
    for (const auto& [command, count] : session.commands()) {
        commands.add({command, std::to_string(count)});
    }
    commands.print(out);
    for (const std::string& warning : report.warnings) {
        out << "Warning: " << warning << "\n";
    }
    for (const host::Failure& failure : report.failures) {
        out << "Failed: " << (failure.node.empty() ? "(host)" : failure.node) << ": "
            << failure.first << (failure.second.empty() ? "" : " " + failure.second) << " ("
            << failure.spots << (failure.spots == 1 ? " time" : " times") << ")\n";
    }
}

// count whole numbers from 0 to 16383 parted by commas ("X,Y", "X,Y,W,H").
std::optional<std::vector<int>> parseCommaNumbers(const std::string& text, std::size_t count) {
    std::istringstream in(text);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        long number = -1;
        char comma = ',';
        if ((i > 0 && !(in >> comma)) || comma != ',' || !(in >> number) || number < 0 ||
            number > 16383) {
            return std::nullopt;
        }
        numbers.push_back(static_cast<int>(number));
    }
    in >> std::ws;
    if (!in.eof()) {
        return std::nullopt;
    }
    return numbers;
}

std::string numbersText(const std::vector<double>& numbers) {
    std::string text;
    for (const double number : numbers) {
        text += (text.empty() ? "" : " ") + formatNumber(number);
    }
    return text;
}

// Every evaluation of the sample, indented by its depth, with what the output answered.
void printTrace(const host::PixelTrace& traced, std::ostream& out) {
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
        out << "Failed: " << (failure.node.empty() ? "(host)" : failure.node) << ": "
            << failure.first << (failure.second.empty() ? "" : " " + failure.second) << "\n";
    }
}

int runRender(const RenderArguments& arguments, bool demo) {
    host::RenderOptions options;
    if (!arguments.frames.empty()) {
        std::pair<LWFrame, LWFrame> frames;
        if (const std::optional<std::string> fault = parseFrames(arguments.frames, frames)) {
            std::fprintf(stderr, "quarnhost: %s\n", fault->c_str());
            return 2;
        }
        options.frames = frames;
    }
    if (!arguments.size.empty()) {
        std::pair<int, int> size;
        if (!parseSize(arguments.size, size)) {
            std::fprintf(stderr, "quarnhost: --size takes WxH, each from 1 to 16384\n");
            return 2;
        }
        options.size = size;
    }
    if (arguments.threads != 0) {
        options.threads = arguments.threads;
    }
    if (arguments.samples != 0) {
        options.samples = arguments.samples;
    }
    std::optional<std::pair<int, int>> pixel;
    if (!arguments.pixel.empty()) {
        const std::optional<std::vector<int>> at = parseCommaNumbers(arguments.pixel, 2);
        if (!at) {
            std::fprintf(stderr, "quarnhost: --pixel takes X,Y, each from 0\n");
            return 2;
        }
        pixel = std::pair((*at)[0], (*at)[1]);
    }
    if (pixel.has_value() != arguments.trace) {
        std::fprintf(stderr, "quarnhost: --pixel and --trace go together\n");
        return 2;
    }
    if (!arguments.region.empty()) {
        const std::optional<std::vector<int>> region = parseCommaNumbers(arguments.region, 4);
        if (!region || (*region)[2] < 1 || (*region)[3] < 1) {
            std::fprintf(stderr, "quarnhost: --region takes X,Y,W,H: a corner from 0 and a size "
                                 "from 1, within the frame (see quarnhost render --help)\n");
            return 2;
        }
        if (pixel) {
            std::fprintf(stderr, "quarnhost: --region and --pixel do not go together: --pixel "
                                 "traces one sample of the whole frame\n");
            return 2;
        }
        options.region = host::PixelRegion{(*region)[0], (*region)[1], (*region)[2], (*region)[3]};
    }
    options.encoding =
        arguments.linear ? host::FrameEncoding::Linear : host::FrameEncoding::Display;
    options.format = arguments.format == "exr" ? host::FrameFormat::Exr : host::FrameFormat::Png;
    options.outputDirectory = arguments.output;
    ProgressBar bar;
    options.progress = [&bar](LWFrame frame, double done) {
        bar.update(frame, done);
    };

    host::Host host;
    const std::string modulePath =
        arguments.module.empty() ? flavourModule(arguments.flavour) : arguments.module;
    const host::LoadedModule* module = loadModule(host, modulePath);
    if (module == nullptr) {
        return 1;
    }
    useDirectories(host, arguments.settings);
    try {
        makeFolder(arguments.output);
        std::unique_ptr<host::RenderSession> session;
        if (demo) {
            session = std::make_unique<host::RenderSession>(host, *module, demoScene(),
                                                            demoSceneName(), true);
        } else {
            session = std::make_unique<host::RenderSession>(host, *module, arguments.scene);
        }
        if (pixel) {
            printTrace(session->tracePixel(options, pixel->first, pixel->second, arguments.sample),
                       std::cout);
            return 0;
        }
        host::RenderReport report = session->render(options);
        bar.finish();
        if (!arguments.saveScene.empty()) {
            makeParentFolder(arguments.saveScene);
            session->saveScene(arguments.saveScene);
            // What the masters did on the saving belongs to the summary too.
            report.platform = session->platformSinceStart();
        }
        if (arguments.json) {
            std::cout << summaryJson(*session, report).dump(2) << "\n";
        } else {
            printSummary(*session, report, std::cout);
        }
        return 0;
    } catch (const host::SceneFileError& error) {
        std::fprintf(stderr, "quarnhost: cannot read scene %s\n", error.what());
    } catch (const host::SurfaceError& error) {
        std::fprintf(stderr, "quarnhost: cannot build a surface: %s\n", error.what());
    } catch (const host::MeshError& error) {
        std::fprintf(stderr, "quarnhost: cannot read a mesh: %s\n", error.what());
    } catch (const host::RayTracingError& error) {
        std::fprintf(stderr, "quarnhost: cannot trace rays: %s\n", error.what());
    } catch (const std::out_of_range& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "quarnhost: %s\n", error.what());
    }
    return 1;
}

void addCommonOptions(CLI::App& command, RenderArguments& arguments) {
    CLI::Option* module =
        command.add_option("--module", arguments.module,
                           "The module file (default: the flavour's module beside quarnhost)");
    // A module file and a flavour are two answers to one question: both given may disagree.
    command.add_option("--flavour", arguments.flavour, "windows or mac (default: windows)")
        ->check(CLI::IsMember({"windows", "mac"}))
        ->excludes(module);
    command.add_option("--frames", arguments.frames, "First and last frame, A-B");
    command.add_option("--size", arguments.size, "Image size, WxH");
    command.add_option("--threads", arguments.threads, "Render threads")->check(CLI::Range(1, 256));
    command
        .add_option("--samples", arguments.samples,
                    "Samples per pixel, stratified (default: the scene's)")
        ->check(CLI::Range(1, host::Scene::maxSamples));
    command.add_flag("--linear", arguments.linear,
                     "Write linear values instead of encoding the frames for display (sRGB)");
    command
        .add_option("--format", arguments.format,
                    "png (8 bits, the default) or exr (linear half floats, values above 1 kept)")
        ->check(CLI::IsMember({"png", "exr"}));
    command.add_flag("--json", arguments.json, "Print the summary as JSON");
    command.add_option("--settings", arguments.settings,
                       "The host's settings directory (default: the user's own)");
    command.add_option("--save-scene", arguments.saveScene,
                       "Write the scene to this file after the render");
    command.add_option("--region", arguments.region,
                       "Render only this part of each frame, X,Y,W,H: its top left pixel and its "
                       "size; the pixels are those of the whole frame there");
    command.add_option("--pixel", arguments.pixel,
                       "With --trace: shade one sample of this pixel, X,Y, at the first frame");
    command.add_option("--sample", arguments.sample, "The sample --pixel shades (default: 0)")
        ->check(CLI::Range(0, host::Scene::maxSamples - 1));
    command.add_flag("--trace", arguments.trace,
                     "Print every node evaluation of the --pixel sample, with its value");
}

} // namespace

Verb addRenderCommand(CLI::App& app) {
    auto arguments = std::make_shared<RenderArguments>();
    CLI::App* render = app.add_subcommand("render", "Render a scene into PNG frames");
    render->add_option("scene", arguments->scene, "A scene file in the host's text form")
        ->required();
    render->add_option("-o,--output", arguments->output, "Where the frames go")
        ->default_val("frames");
    addCommonOptions(*render, *arguments);
    return {render, [arguments] {
                return runRender(*arguments, false);
            }};
}

Verb addDemoCommand(CLI::App& app) {
    auto arguments = std::make_shared<RenderArguments>();
    CLI::App* demo =
        app.add_subcommand("demo", "Render the built-in demo: every server of the module at work");
    demo->add_option("-o,--output", arguments->output, "Where the frames go")
        ->default_val("quarnhost-demo");
    addCommonOptions(*demo, *arguments);
    return {demo, [arguments] {
                return runRender(*arguments, true);
            }};
}

} // namespace quarn::tool
