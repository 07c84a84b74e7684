// Loading a module file through the reference host (check, start-up, server table, shut-down,
// unload), for the module file and for a copy 64 MiB larger: the loader reads only the
// headers, so the size of the file must not show.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/run/host.h"
#include "tests/support/paths.h"

namespace quarn::bench {

namespace {

// The module with 64 MiB of zeros after its end, which no loader maps or reads.
std::string paddedModule() {
    static const std::string path = [] {
        const std::filesystem::path copy =
            std::filesystem::temp_directory_path() / "quarn_bench_padded_module.so";
        std::filesystem::copy_file(test::flavourModules().front(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream out(copy, std::ios::binary | std::ios::app);
        const std::vector<char> zeros(std::size_t{1} << 20, '\0');
        for (int i = 0; i < 64; ++i) {
            out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        }
        return copy.string();
    }();
    return path;
}

void loadModule(benchmark::State& state, bool padded) {
    const std::string path = padded ? paddedModule() : test::flavourModules().front();
    host::Host host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.load(path).servers().size());
        host.unloadAll();
    }
}
BENCHMARK_CAPTURE(loadModule, module, false)->Name("load/module");
BENCHMARK_CAPTURE(loadModule, padded, true)->Name("load/padded");

} // namespace

} // namespace quarn::bench
