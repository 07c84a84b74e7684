// The options of quarnhost render and demo, and the render options they make.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/sessions/render_session.h"

namespace quarn::tool {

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
    bool noOverwrite = false;
    bool placeholders = false;
};

// The options render and demo share (all but the scene and the output folder).
void addRenderOptions(CLI::App& command, RenderArguments& arguments);

// The flavour's module beside this program: <bin>/../modules/QuarnTools-<flavour>.so.
std::string flavourModule(const std::string& flavour);

// Says on standard error why a scene could not be read or rendered, as render and studio say
// it: the scene, a surface, a mesh or the ray tracer, else the error's own text.
void sayRenderFailure(const std::runtime_error& error);

// The render the arguments ask for, and the pixel to trace when --pixel is given. Throws
// UsageError naming what does not read or does not go together.
host::RenderOptions renderOptionsOf(const RenderArguments& arguments,
                                    std::optional<std::pair<int, int>>& pixel);

} // namespace quarn::tool
