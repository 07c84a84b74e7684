// Command Statistics counting a command event, against the floor of counting: a hash map
// incremented for the command's name. Every name is counted once before, as in a session
// where the user repeats commands; long names as well as short ones.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/allocation_counter.h"
#include "host/masters/master_service.h"
#include "host/run/host.h"
#include "hostapi/lwmaster.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

const std::vector<std::string>& commandLines() {
    static const std::vector<std::string> lines = {"Move",
                                                   "Rotate 0 90 0",
                                                   "Scale",
                                                   "Undo",
                                                   "AddPointLight",
                                                   "SelectItem 1000003",
                                                   "Redo",
                                                   "ItemVisibilityToggle",
                                                   "AutoKey",
                                                   "Position 1 2 3",
                                                   "GoToFrame 12",
                                                   "CreateKey 12",
                                                   "SaveSceneAs /scenes/a.lws",
                                                   "ToggleBoundingBoxThreshold",
                                                   "LoadObject a.lwo",
                                                   "RenderFrame"};
    return lines;
}

void commandEvent(benchmark::State& state) {
    host::Host host;
    const host::LoadedModule& module = host.load(test::flavourModules().front());
    const host::MasterInstance& master = host.masters().start(module, "CommandStatistics");
    std::vector<std::string> lines = commandLines();
    for (std::string& line : lines) {
        master.deliver(LWEVENT_COMMAND, line.data(), nullptr);
    }
    std::size_t i = 0;
    const std::uint64_t before = allocationsOfThisThread();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            master.deliver(LWEVENT_COMMAND, lines[i++ % lines.size()].data(), nullptr));
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocationsOfThisThread() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(commandEvent)->Name("commands/event");

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>()(name);
    }
};

void bareHashMap(benchmark::State& state) {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> counts;
    const std::vector<std::string>& lines = commandLines();
    const auto nameOf = [](const std::string& line) {
        return std::string_view(line).substr(0, line.find(' '));
    };
    for (const std::string& line : lines) {
        ++counts[std::string(nameOf(line))];
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view name = nameOf(lines[i++ % lines.size()]);
        const auto found = counts.find(name);
        if (found != counts.end()) {
            benchmark::DoNotOptimize(++found->second);
        } else {
            counts.emplace(name, 1);
        }
    }
}
BENCHMARK(bareHashMap)->Name("commands/bare_hash_map");

} // namespace

} // namespace quarn::bench
