// Renders of whole frames at the demo's own size: one frame of the demo from 1 and 2 render
// threads, a surface shaded through the module's nodes against the same colour given by the host
// directly, and the demo with and without the Cache in front of its costly noise.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/host.h"
#include "host/io/data_file.h"
#include "host/render/render_pass.h"
#include "host/render/renderer.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

constexpr int width = 320;
constexpr int height = 240;

std::string demoText() {
    const host::io::Bytes bytes = host::io::readFile(QUARN_EXAMPLES_DIR "/demo.qscn");
    return {bytes.begin(), bytes.end()};
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The demo with the Cache taken out: its consumers read the noise directly.
std::string demoWithoutCache() {
    std::string text = demoText();
    replaceAll(text, "    Connect \"Noise\" \"Colour\" \"Cache\" \"Colour\"\n", "");
    replaceAll(text, "    Connect \"Noise\" \"Value\" \"Cache\" \"Scalar\"\n", "");
    replaceAll(text, "\"Cache\" \"Colour\"", "\"Noise\" \"Colour\"");
    replaceAll(text, "\"Cache\" \"Scalar\"", "\"Noise\" \"Value\"");
    return text;
}

// A plane filling the frame, lit by one light; its colour from colourNodes.
std::string plane(const std::string& colourNodes) {
    return "QSCN 1\n{ Scene\n Frames 1 1 1\n"
           " { Camera\n  Name \"Camera\"\n  Position 0 5 0\n  Direction 0 -1 0\n }\n"
           " { Light\n  Name \"Sun\"\n  Direction 0.2 -1 0.1\n }\n"
           " { Object\n  Name \"Ground\"\n  Shape \"plane\"\n  Size 100 1 100\n"
           "  Surface \"Paint\"\n }\n"
           " { Surface\n  Name \"Paint\"\n" +
           colourNodes + " }\n}\n";
}

// The Colour Booster doubling a constant colour, against the doubled colour as a constant.
const std::string throughModule =
    plane("  { Node\n   Name \"Red\"\n   Host \"Constant\"\n   Type \"colour\"\n"
          "   Value 0.4 0.2 0.1\n  }\n"
          "  { Node\n   Name \"Booster\"\n   Server \"QuarnColourBooster\"\n"
          "   { Settings\n    CameraOnly 1\n    { Colour\n     { Base\n      ParamType 32\n"
          "      Value 2\n     }\n    }\n   }\n  }\n"
          "  Connect \"Red\" \"Value\" \"Booster\" \"Colour\"\n"
          "  Connect \"Booster\" \"Colour\" \"Surface\" \"Colour\"\n");
const std::string byHost =
    plane("  { Node\n   Name \"Red\"\n   Host \"Constant\"\n   Type \"colour\"\n"
          "   Value 0.8 0.4 0.2\n  }\n"
          "  Connect \"Red\" \"Value\" \"Surface\" \"Colour\"\n");

// Renders frame 1 of the scene over and over, the surfaces built and the pass begun once.
void renderFrames(benchmark::State& state, const std::string& scene, int threads) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
    host::readScene(bytes, "bench.qscn", host.scene());
    host.scene().setRenderThreads(threads);
    host::Renderer renderer(host, module);
    host::RenderPass pass(host, LWINIT_RENDER, &renderer.failures());
    pass.newTime(host.scene().frameStart());
    for (auto _ : state) {
        const host::FrameImage image = renderer.renderFrame(pass, width, height);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    if (!renderer.failures().failures().empty()) {
        state.SkipWithError("the render reported a failure");
    }
}

void demoFrame(benchmark::State& state) {
    renderFrames(state, demoText(), static_cast<int>(state.range(0)));
}
BENCHMARK(demoFrame)
    ->Name("render/demo/threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void demoWithout(benchmark::State& state) {
    renderFrames(state, demoWithoutCache(), 1);
}
BENCHMARK(demoWithout)
    ->Name("render/demo/without-cache")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void surfaceThroughModule(benchmark::State& state) {
    renderFrames(state, throughModule, 1);
}
BENCHMARK(surfaceThroughModule)
    ->Name("render/surface/module")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void surfaceByHost(benchmark::State& state) {
    renderFrames(state, byHost, static_cast<int>(state.range(0)));
}
BENCHMARK(surfaceByHost)
    ->Name("render/surface/host")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

} // namespace quarn::bench
