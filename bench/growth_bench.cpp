// How the renderer's cost grows with the work: the demo at 1/4, 1 and 4 times its pixels, at
// 1, 4 and 16 samples per pixel, over 1, 10 and 100 frames, and a generated mesh of 10^3 to
// 10^6 triangles; each a whole render as the user starts one (the scene read once, then per
// render the meshes and surfaces built, the render threads started, the frames shaded), from
// one render thread, with the peak memory it held. The node graph's growth (chains of 1, 10 and
// 100 nodes) is here too; the file forms' is in file_forms_bench.cpp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_host.h"
#include "bench/growth.h"
#include "bench/peak_memory.h"
#include "bench/render_scenes.h"
#include "host/run/host.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

std::string demoWithoutMaster() {
    return withoutMasters(demoText());
}

// A grid of quads, each two triangles, of exactly the given (even) number of triangles, as near
// square as the number allows and bent into gentle waves so that its normals differ; written
// once per size into the temporary directory.
std::string gridMeshFile(int triangles) {
    const int quads = std::max(1, triangles / 2);
    int rows = static_cast<int>(std::sqrt(static_cast<double>(quads)));
    while (quads % rows != 0) {
        --rows;
    }
    const int columns = quads / rows;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quarn_bench_grid_" + std::to_string(rows) + "x" + std::to_string(columns) + ".obj");
    if (!std::filesystem::exists(path)) {
        // Written aside and renamed once whole, so that a run stopped halfway leaves no part.
        const std::filesystem::path part = path.string() + ".part";
        std::ofstream file(part);
        for (int row = 0; row <= rows; ++row) {
            for (int column = 0; column <= columns; ++column) {
                const double x = -5.0 + 10.0 * column / columns;
                const double z = -5.0 + 10.0 * row / rows;
                file << "v " << x << ' ' << 0.2 * std::sin(x) * std::cos(z) << ' ' << z << '\n';
            }
        }
        auto vertex = [columns](int row, int column) {
            return row * (columns + 1) + column + 1;
        };
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                file << "f " << vertex(row, column) << ' ' << vertex(row + 1, column) << ' '
                     << vertex(row + 1, column + 1) << '\n'
                     << "f " << vertex(row, column) << ' ' << vertex(row + 1, column + 1) << ' '
                     << vertex(row, column + 1) << '\n';
            }
        }
        file.close();
        std::filesystem::rename(part, path);
    }
    return path.string();
}

// The plain plane with the grid in its place.
std::string meshScene(int triangles) {
    return std::regex_replace(plainPlane(), std::regex("Shape \"plane\"\n  Size 100 1 100"),
                              "Shape \"mesh\"\n  Mesh \"" + gridMeshFile(triangles) + "\"");
}

// Renders the scene over and over as options ask, from one thread; the peak memory of the
// renders as the counter "peak_MiB".
void renderScene(benchmark::State& state, const std::string& scene, host::RenderOptions options) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
    host::RenderSession session(host, module, bytes, "growth.qscn");
    options.threads = 1;
    const PeakMemory peak;
    for (auto _ : state) {
        const host::RenderReport report = session.render(options);
        if (!report.failures.empty()) {
            state.SkipWithError("the render reported a failure");
            return;
        }
        benchmark::DoNotOptimize(report.frames.size());
    }
    state.counters[peakCounter] = peak.grownMiB();
}

constexpr int demoWidth = 640;
constexpr int demoHeight = 360;

host::RenderOptions optionsOf(double pixelScale, int samples, LWFrame lastFrame = 1) {
    host::RenderOptions options;
    options.frames = {{1, lastFrame}};
    options.size = {{static_cast<int>(demoWidth * std::sqrt(pixelScale)),
                     static_cast<int>(demoHeight * std::sqrt(pixelScale))}};
    options.samples = samples;
    return options;
}

void wholeRenders(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Frame 1 of the demo at a quarter, one and four times its pixels, one sample each.
void frameSize(benchmark::State& state) {
    renderScene(state, demoWithoutMaster(), optionsOf(static_cast<double>(state.range(0)) / 4, 1));
}
BENCHMARK(frameSize)->Name("growth/pixels")->ArgsProduct({{1, 4, 16}})->Apply(wholeRenders);

// Frame 1 of the demo at a quarter of its pixels, 1, 4 and 16 samples per pixel.
void samples(benchmark::State& state) {
    renderScene(state, demoWithoutMaster(), optionsOf(0.25, static_cast<int>(state.range(0))));
}
BENCHMARK(samples)->Name("growth/samples")->ArgsProduct({{1, 4, 16}})->Apply(wholeRenders);

// The demo's frames 1 to 1, 10 and 100 at a sixteenth of its pixels, one sample each.
void frames(benchmark::State& state) {
    renderScene(state, demoWithoutMaster(),
                optionsOf(1.0 / 16, 1, static_cast<LWFrame>(state.range(0))));
}
BENCHMARK(frames)->Name("growth/frames")->ArgsProduct({{1, 10, 100}})->Apply(wholeRenders);

// A generated mesh of 10^3 to 10^6 triangles filling a frame of a sixteenth of the demo's
// pixels: read, built for the ray tracer and rendered.
void meshTriangles(benchmark::State& state) {
    renderScene(state, meshScene(static_cast<int>(state.range(0))), optionsOf(1.0 / 16, 1));
}
BENCHMARK(meshTriangles)
    ->Name("growth/triangles")
    ->ArgsProduct({{1000, 10000, 100000, 1000000}})
    ->Apply(wholeRenders);

// A chain of Colour Boosters fed by a constant, its last node's colour asked for at one spot:
// each evaluation runs the whole chain. The peak memory is the heap that building the chain
// held.
void nodeChain(benchmark::State& state) {
    BenchHost bench;
    startHeapPeak();
    host::Node* last = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        host::ModuleNode& booster = bench.moduleNode("QuarnColourBooster");
        if (last == nullptr) {
            bench.feed(booster, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
        } else {
            bench.connect(*last, "Colour", booster, "Colour");
        }
        last = &booster;
    }
    state.counters[peakCounter] = heapPeakMiB();
    bench.beginRender();
    const host::Spot spot = BenchHost::spot(0);
    LWNodalAccess access = host::makeAccess(spot);
    const host::NodeOutput& colour = *last->output("Colour");
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateOnce(*last, colour, access));
    }
}
BENCHMARK(nodeChain)->Name("growth/chain")->Arg(1)->Arg(10)->Arg(100);

} // namespace

} // namespace quarn::bench
