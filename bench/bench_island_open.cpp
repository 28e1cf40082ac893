// Opening a 400 x 400 island (load, reset, every reader, no drawing) against the floor
// of reading its bytes into a warm, page-aligned block, warm (one state for every run, as
// the window keeps one) and fresh (a new state with new blocks each time, what a new
// process pays for its first island). Prints the ratios open / read after the runs.
#include "bench_support.h"
#include "inselstuff/island_file.h"
#include "islandviews/island_open.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string& IslandPath() {
    static const std::string path = [] {
        return BenchSupport::TempFile("island.scp", Tools::BuildIsland(BenchSupport::LargeIsland()));
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, IslandPath());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);

void BM_OpenIsland(benchmark::State& state) {
    const std::string& path = IslandPath();
    // One state for every run, as the window keeps one.
    auto s = std::make_unique<TexGlobals::State>();
    for (auto _ : state) {
        TexGlobals::ResetIslandState(*s);
        InselStuff::LoadIslandFile(*s, path);
        const IslandViews::IslandReport report = IslandViews::OpenIsland(*s, path, true);
        benchmark::DoNotOptimize(report.log.data());
        s->TextureUseCounts = {};
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_OpenIsland)->Unit(benchmark::kMicrosecond);

// A new state for every open, its island block and layers fresh from the system; the old
// state goes outside the timing.
void BM_OpenIslandFresh(benchmark::State& state) {
    const std::string& path = IslandPath();
    const BenchSupport::FreshLargeBlocks fresh;
    for (auto _ : state) {
        auto s = std::make_unique<TexGlobals::State>();
        TexGlobals::ResetIslandState(*s);
        InselStuff::LoadIslandFile(*s, path);
        const IslandViews::IslandReport report = IslandViews::OpenIsland(*s, path, true);
        benchmark::DoNotOptimize(report.log.data());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenIslandFresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.Ratio("BM_OpenIsland", "BM_ReadFileBytes")) {
        std::printf("ratio OpenIsland / read bytes, warm: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_OpenIslandFresh", "BM_ReadFileBytes")) {
        std::printf("ratio OpenIsland / read bytes, fresh state: %.2f\n", *ratio);
    }
    std::filesystem::remove(IslandPath());
    benchmark::Shutdown();
    return 0;
}
