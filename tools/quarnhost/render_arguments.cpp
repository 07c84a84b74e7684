#include "tools/quarnhost/render_arguments.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/surface_network.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/usage_error.h"

namespace quarn::tool {

namespace {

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

} // namespace

host::RenderOptions renderOptionsOf(const RenderArguments& arguments,
                                    std::optional<std::pair<int, int>>& pixel) {
    host::RenderOptions options;
    if (!arguments.frames.empty()) {
        std::pair<LWFrame, LWFrame> frames;
        if (const std::optional<std::string> fault = parseFrames(arguments.frames, frames)) {
            throw UsageError(*fault);
        }
        options.frames = frames;
    }
    if (!arguments.size.empty()) {
        std::pair<int, int> size;
        if (!parseSize(arguments.size, size)) {
            throw UsageError("--size takes WxH, each from 1 to 16384");
        }
        options.size = size;
    }
    if (arguments.threads != 0) {
        options.threads = arguments.threads;
    }
    if (arguments.samples != 0) {
        options.samples = arguments.samples;
    }
    if (!arguments.pixel.empty()) {
        const std::optional<std::vector<int>> at = parseCommaNumbers(arguments.pixel, 2);
        if (!at) {
            throw UsageError("--pixel takes X,Y, each from 0");
        }
        pixel = std::pair((*at)[0], (*at)[1]);
    }
    if (pixel.has_value() != arguments.trace) {
        throw UsageError("--pixel and --trace go together");
    }
    if (!arguments.region.empty()) {
        const std::optional<std::vector<int>> region = parseCommaNumbers(arguments.region, 4);
        if (!region || (*region)[2] < 1 || (*region)[3] < 1) {
            throw UsageError("--region takes X,Y,W,H: a corner from 0 and a size "
                             "from 1, within the frame (see quarnhost render --help)");
        }
        if (pixel) {
            throw UsageError("--region and --pixel do not go together: --pixel "
                             "traces one sample of the whole frame");
        }
        options.region = host::PixelRegion{(*region)[0], (*region)[1], (*region)[2], (*region)[3]};
    }
    options.encoding =
        arguments.linear ? host::FrameEncoding::Linear : host::FrameEncoding::Display;
    options.format = arguments.format == "exr" ? host::FrameFormat::Exr : host::FrameFormat::Png;
    options.outputDirectory = arguments.output;
    if (arguments.placeholders) {
        options.sharing = host::FrameSharing::Placeholders;
    } else if (arguments.noOverwrite) {
        options.sharing = host::FrameSharing::NoOverwrite;
    }
    options.saveScenePath = arguments.saveScene;
    return options;
}

void addRenderOptions(CLI::App& command, RenderArguments& arguments) {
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
                       "size; the pixels are those of the whole frame there, written as "
                       "NAME-FRAME-region-X-Y-WxH beside the whole frames");
    CLI::Option* noOverwrite = command.add_flag("--no-overwrite", arguments.noOverwrite,
                                                "Skip the frames whose files are there already");
    command
        .add_flag("--placeholders", arguments.placeholders,
                  "Claim each frame with an empty file before rendering it and skip frames "
                  "claimed or written, so several renders share one folder and one sequence")
        ->excludes(noOverwrite);
    command.add_option("--pixel", arguments.pixel,
                       "With --trace: shade one sample of this pixel, X,Y, at the first frame");
    command.add_option("--sample", arguments.sample, "The sample --pixel shades (default: 0)")
        ->check(CLI::Range(0, host::Scene::maxSamples - 1));
    command.add_flag("--trace", arguments.trace,
                     "Print every node evaluation of the --pixel sample, with its value");
}

std::string flavourModule(const std::string& flavour) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path base = error ? std::filesystem::path(".") : self.parent_path();
    return (base / ".." / "modules" / ("QuarnTools-" + flavour + ".so"))
        .lexically_normal()
        .string();
}

void sayRenderFailure(const std::runtime_error& error) {
    if (dynamic_cast<const host::SceneFileError*>(&error) != nullptr) {
        sayError("quarnhost: cannot read scene %s\n", error.what());
    } else if (dynamic_cast<const host::SurfaceError*>(&error) != nullptr) {
        sayError("quarnhost: cannot build a surface: %s\n", error.what());
    } else if (dynamic_cast<const host::MeshError*>(&error) != nullptr) {
        sayError("quarnhost: cannot read a mesh: %s\n", error.what());
    } else if (dynamic_cast<const host::RayTracingError*>(&error) != nullptr) {
        sayError("quarnhost: cannot trace rays: %s\n", error.what());
    } else {
        sayError("quarnhost: %s\n", error.what());
    }
}

} // namespace quarn::tool
