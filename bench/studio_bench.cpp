// quarnhost studio on the demo scene from two render threads: the time from a panel edit to
// the first coarse preview that shows it, and the studio's refined pass against a render of the
// same frame by the render session.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/render_scenes.h"
#include "host/run/host.h"
#include "host/scene/directories.h"
#include "host/sessions/render_session.h"
#include "host/sessions/studio_session.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

constexpr int threads = 2;

// The demo, less its masters, in a folder of its own (the studio writes beside its scene).
class DemoFolder {
public:
    DemoFolder() {
        m_folder = std::filesystem::temp_directory_path() /
                   ("quarn-studio-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(scene()) << withoutMasters(demoText());
    }
    ~DemoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string scene() const { return (m_folder / "demo.qscn").string(); }

private:
    std::filesystem::path m_folder;
};

struct Studio {
    DemoFolder folder;
    host::Host host;
    std::unique_ptr<host::StudioSession> session;

    Studio() {
        host.setDirectories(host::Directories::temporary());
        const host::LoadedModule& module = host.load(test::flavourModules().front());
        host::StudioOptions options;
        options.scene = folder.scene();
        options.threads = threads;
        options.autosave = false;
        session = std::make_unique<host::StudioSession>(host, module, options);
    }
};

// A panel edit, timed until the coarse pass of its revision is done.
void editToCoarse(benchmark::State& state) {
    Studio studio;
    if (!studio.session->waitForPass(host::PassLevel::Refined, 0, std::chrono::minutes(2))) {
        state.SkipWithError("the studio rendered no first pass");
        return;
    }
    int boost = 250;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        studio.session->setPanel("Boosted", "Booster", {{"Boost", std::to_string(boost)}});
        const std::uint64_t revision = studio.session->scene().revision;
        if (!studio.session->waitForPass(host::PassLevel::Coarse, revision,
                                         std::chrono::minutes(1))) {
            state.SkipWithError("no coarse pass after the edit");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        boost = boost == 250 ? 260 : 250;
        // The next edit lands on a refined pass under way, as a person's would.
    }
}
BENCHMARK(editToCoarse)
    ->Name("studio/edit-to-coarse")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The refined pass alone, as the studio reports its time.
void refinedPass(benchmark::State& state) {
    Studio studio;
    for (auto _ : state) {
        // The frame asked for again: the passes start anew.
        const std::uint64_t before = studio.session->preview().pass;
        studio.session->movePreview(1, std::nullopt);
        if (!studio.session->waitForPass(host::PassLevel::Refined, 0, std::chrono::minutes(2),
                                         before)) {
            state.SkipWithError("no refined pass");
            return;
        }
        state.SetIterationTime(studio.session->preview().seconds);
    }
}
BENCHMARK(refinedPass)->Name("studio/refined")->Unit(benchmark::kMillisecond)->UseManualTime();

// The same frame as quarnhost render renders it: the scene's surfaces and meshes built, the
// pass begun, the frame shaded at the scene's size and samples.
void renderedFrame(benchmark::State& state) {
    DemoFolder folder;
    host::Host host;
    host.setDirectories(host::Directories::temporary());
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    host::RenderSession session(host, module, folder.scene());
    host::RenderOptions options;
    options.frames = std::make_pair(1, 1);
    options.threads = threads;
    for (auto _ : state) {
        const host::RenderReport report = session.render(options);
        benchmark::DoNotOptimize(report.counts.spots);
    }
}
BENCHMARK(renderedFrame)->Name("studio/render-frame")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace quarn::bench
