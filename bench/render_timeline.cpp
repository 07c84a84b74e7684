#include "bench/render_timeline.h"

#include <sched.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <thread>
#include <vector>

#include "bench/render_scenes.h"
#include "host/run/host.h"
#include "host/sessions/render_session.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

struct TileEnd {
    double milliseconds;
    int cpu;
    std::thread::id thread;
};

void printFrame(LWFrame frame, const std::vector<TileEnd>& ends, double previousEnd) {
    std::map<std::thread::id, std::map<int, int>> tilesByCpu;
    std::map<std::thread::id, int> lastCpu;
    int shared = 0;
    for (const TileEnd& end : ends) {
        ++tilesByCpu[end.thread][end.cpu];
        for (const auto& [thread, cpu] : lastCpu) {
            shared += thread != end.thread && cpu == end.cpu ? 1 : 0;
        }
        lastCpu[end.thread] = end.cpu;
    }
    std::printf("  frame %3d: wait %6.2f ms, span %7.2f ms, tiles on one core %4d:", frame,
                ends.front().milliseconds - previousEnd,
                ends.back().milliseconds - ends.front().milliseconds, shared);
    for (const auto& [thread, cpus] : tilesByCpu) {
        std::printf(" [");
        for (const auto& [cpu, tiles] : cpus) {
            std::printf(" cpu%d %d", cpu, tiles);
        }
        std::printf(" ]");
    }
    std::printf("\n");
}

// The CPU time of every thread of the process so far, in milliseconds: a frame's CPU time on
// two threads against one shows what working side by side costs (memory shared between the
// threads, waiting), whatever else the machine is doing at the time.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int printRenderTimeline(const std::string& sceneName, int frames) {
    if (sceneName != "plane" && sceneName != "demo") {
        std::fprintf(stderr, "--render-timeline: the scene is \"plane\" or \"demo\"\n");
        return 1;
    }
    const std::string scene = sceneName == "plane" ? plainPlane() : withoutMasters(demoText());
    try {
        for (const int threads : {1, 2}) {
            host::Host host;
            const host::LoadedModule& module = host.load(test::flavourModules().front());
            const std::vector<std::uint8_t> bytes(scene.begin(), scene.end());
            host::RenderSession session(host, module, bytes, sceneName + ".qscn");
            // Written from the render threads one call at a time (the renderer's progress).
            std::map<LWFrame, std::vector<TileEnd>> ends;
            const auto start = std::chrono::steady_clock::now();
            const double cpuAtStart = processCpuMilliseconds();
            host::RenderOptions options;
            options.frames = {{1, frames}};
            options.size = {{640, 360}};
            options.samples = 1;
            options.threads = threads;
            options.progress = [&](LWFrame frame, double) {
                ends[frame].push_back({std::chrono::duration<double, std::milli>(
                                           std::chrono::steady_clock::now() - start)
                                           .count(),
                                       sched_getcpu(), std::this_thread::get_id()});
            };
            const host::RenderReport report = session.render(options);
            const double cpu = processCpuMilliseconds() - cpuAtStart;
            std::printf("%s, %d thread%s, %.1f ms a frame, %.1f ms of CPU time a frame:\n",
                        sceneName.c_str(), threads, threads == 1 ? "" : "s",
                        report.seconds * 1000.0 / frames, cpu / frames);
            double previousEnd = 0.0;
            for (const auto& [frame, frameEnds] : ends) {
                printFrame(frame, frameEnds, previousEnd);
                previousEnd = frameEnds.back().milliseconds;
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "--render-timeline: %s\n", failure.what());
        return 1;
    }
    return 0;
}

} // namespace quarn::bench
