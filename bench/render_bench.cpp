// Renders of whole frames at the demo's own size, one sample per pixel: one frame of the demo
// from 1 and 2 render threads, a surface shaded through the module's nodes against the same
// colour given by the host directly, a plain plane at 4 samples against 1, and the demo with
// and without the Cache in front of its costly noise.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/render_scenes.h"
#include "host/io/data_file.h"
#include "host/render/render_pass.h"
#include "host/render/renderer.h"
#include "host/run/host.h"
#include "host/scene/scene.h"
#include "host/scene/scene_file.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

constexpr int width = 640;
constexpr int height = 360;

// The demo's surfaces with every Cache taken out: what fed a Cache's input feeds, in its
// place, whatever read the Cache's output of the same name. Built from the parsed scene, so the
// demo's layout does not matter; answers how many Caches were taken out.
constexpr const char* cacheServer = "QuarnCache";

int takeOutCaches(host::Scene& scene) {
    int taken = 0;
    std::vector<host::SurfaceDescription> surfaces = scene.surfaces();
    for (host::SurfaceDescription& surface : surfaces) {
        std::vector<std::string> caches;
        for (const host::NodeDescription& node : surface.nodes) {
            if (node.server == cacheServer) {
                caches.push_back(node.name);
            }
        }
        for (const std::string& cache : caches) {
            std::vector<host::ConnectionDescription> kept;
            for (const host::ConnectionDescription& connection : surface.connections) {
                if (connection.toNode == cache) {
                    continue;
                }
                host::ConnectionDescription rerouted = connection;
                if (connection.fromNode == cache) {
                    for (const host::ConnectionDescription& feed : surface.connections) {
                        if (feed.toNode == cache && feed.input == connection.output) {
                            rerouted.fromNode = feed.fromNode;
                            rerouted.output = feed.output;
                        }
                    }
                }
                kept.push_back(rerouted);
            }
            surface.connections = std::move(kept);
            std::erase_if(surface.nodes,
                          [&](const host::NodeDescription& node) { return node.name == cache; });
            ++taken;
        }
    }
    scene.setSurfaces(std::move(surfaces));
    return taken;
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
const std::string byHost = plainPlane();

// How a benchmark changes the scene after reading it.
enum class Variant { AsIs, WithoutCache };

// Renders frame 1 of the scene over and over at samples per pixel, the surfaces built and the
// pass begun once.
void renderFrames(benchmark::State& state, const std::string& scene, int threads, int samples = 1,
                  Variant variant = Variant::AsIs) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
    host::readScene(bytes, "bench.qscn", host.scene());
    if (variant == Variant::WithoutCache && takeOutCaches(host.scene()) == 0) {
        state.SkipWithError("the scene has no Cache to take out");
        return;
    }
    host.scene().setRenderThreads(threads);
    host::Renderer renderer(host.scene(), host.nodes(), module);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER, &renderer.failures());
    pass.newTime(host.scene().frameStart());
    for (auto _ : state) {
        const host::FrameImage& image = renderer.renderFrame(pass, {width, height, samples, {}});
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
    renderFrames(state, demoText(), 1, 1, Variant::WithoutCache);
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

// The plain plane at 4 samples per pixel, against its one sample.
void surfaceSamples(benchmark::State& state) {
    renderFrames(state, byHost, 1, static_cast<int>(state.range(0)));
}
BENCHMARK(surfaceSamples)
    ->Name("render/surface/samples")
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

} // namespace quarn::bench
