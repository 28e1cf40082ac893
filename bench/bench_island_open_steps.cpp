// Where OpenIsland's time goes, step by step, on the island of bench_island_open (the
// same plan, copied): reset, load, the tile scan with the layers, fertility, heights, the
// settlement, each timed alone in a warm state, and the whole open warm and in a fresh
// state, against reading the file's bytes. Prints each as a ratio to the read.
#include "bench_support.h"
#include "inselstuff/island_file.h"
#include "inselstuff/settlement_read.h"
#include "inselstuff/terrain_layers.h"
#include "islandviews/island_open.h"
#include "islandviews/texture_scan.h"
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
    static const std::string path =
        BenchSupport::TempFile("island_steps.scp", Tools::BuildIsland(BenchSupport::LargeIsland()));
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, IslandPath());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);

// One warm state, loaded once; each step runs alone on it.
TexGlobals::State& Loaded() {
    static const std::unique_ptr<TexGlobals::State> s = [] {
        auto state = std::make_unique<TexGlobals::State>();
        InselStuff::LoadIslandFile(*state, IslandPath());
        return state;
    }();
    return *s;
}

void BM_Reset(benchmark::State& state) {
    for (auto _ : state) {
        TexGlobals::ResetIslandState(Loaded());
    }
}
BENCHMARK(BM_Reset)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        InselStuff::LoadIslandFile(Loaded(), IslandPath());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_TileScanWithLayers(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(IslandViews::ProcessBodenTiles(Loaded(), true).maxGroup);
        Loaded().TextureUseCounts = {};
    }
}
BENCHMARK(BM_TileScanWithLayers)->Unit(benchmark::kMicrosecond);

void BM_TileCount(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(IslandViews::ProcessBodenTiles(Loaded(), false).maxGroup);
        Loaded().TextureUseCounts = {};
    }
}
BENCHMARK(BM_TileCount)->Unit(benchmark::kMicrosecond);

void BM_Fertility(benchmark::State& state) {
    for (auto _ : state) {
        InselStuff::ReadFertility(Loaded());
    }
}
BENCHMARK(BM_Fertility)->Unit(benchmark::kMicrosecond);

void BM_Heights(benchmark::State& state) {
    for (auto _ : state) {
        InselStuff::ReadHeights(Loaded());
    }
}
BENCHMARK(BM_Heights)->Unit(benchmark::kMicrosecond);

void BM_Settlement(benchmark::State& state) {
    TexGlobals::State& s = Loaded();
    const uint16_t blocks = InselStuff::GetBlockCount(s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InselStuff::ReadIsland(s, blocks).buildingCount);
    }
}
BENCHMARK(BM_Settlement)->Unit(benchmark::kMicrosecond);

void BM_OpenIsland(benchmark::State& state) {
    TexGlobals::State& s = Loaded();
    for (auto _ : state) {
        TexGlobals::ResetIslandState(s);
        InselStuff::LoadIslandFile(s, IslandPath());
        benchmark::DoNotOptimize(IslandViews::OpenIsland(s, IslandPath(), true).log.data());
        s.TextureUseCounts = {};
    }
}
BENCHMARK(BM_OpenIsland)->Unit(benchmark::kMicrosecond);

// What a user pays for the first island: a new state (its blocks and layers fresh) for
// every open.
void BM_OpenIslandFresh(benchmark::State& state) {
    for (auto _ : state) {
        auto s = std::make_unique<TexGlobals::State>();
        InselStuff::LoadIslandFile(*s, IslandPath());
        benchmark::DoNotOptimize(IslandViews::OpenIsland(*s, IslandPath(), true).log.data());
    }
}
BENCHMARK(BM_OpenIslandFresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* step : {"BM_Reset", "BM_Load", "BM_TileScanWithLayers", "BM_TileCount", "BM_Fertility",
                             "BM_Heights", "BM_Settlement", "BM_OpenIsland", "BM_OpenIslandFresh"}) {
        if (const auto ratio = reporter.Ratio(step, "BM_ReadFileBytes")) {
            std::printf("figure island open step %s / read bytes: %.2f\n", step + 3, *ratio);
        }
    }
    std::filesystem::remove(IslandPath());
    benchmark::Shutdown();
    return 0;
}
