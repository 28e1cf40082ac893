// The count of an island's tiles by group and kind alone (ProcessBodenTiles without the
// layers), over 40 islands of the statistics benchmark's set held in memory, against the
// floor of copying the same bytes. Prints the ratio count / copy and the time per tile.
#include "bench_islands.h"
#include "bench_support.h"

#include "islandviews/texture_scan.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// BenchIsland is asked for the indices 0 to 39. The ratio line in main has "40 islands" written
// into its text, so the two must change together.
constexpr int Count = 40;

struct LoadedIslands {
    std::vector<std::unique_ptr<TexGlobals::State>> states;
    // Sum of the file sizes over all the islands; main derives the number of tiles from it.
    std::size_t bytes = 0;
    LoadedIslands() {
        for (int i = 0; i < Count; ++i) {
            const Tools::Bytes island = BenchIslandSet::BenchIsland(i);
            auto s = std::make_unique<TexGlobals::State>();
            TexGlobals::LoadBytes(*s, TexGlobals::IslandSlot, island.data(), island.size());
            bytes += island.size();
            states.push_back(std::move(s));
        }
    }
};

// Built on the first call and then shared by both benchmarks. Each calls it before its timed loop,
// so loading the islands is in neither figure.
LoadedIslands& Loaded() {
    static LoadedIslands loaded;
    return loaded;
}

void BM_CopyIslandBytes(benchmark::State& state) {
    LoadedIslands& loaded = Loaded();
    // One target of 1 MiB, allocated outside the timing and overwritten by each island in turn.
    // memcpy checks no bounds, so an island has to fit in it.
    std::vector<uint8_t> copy(1 << 20);
    for (auto _ : state) {
        for (const auto& s : loaded.states) {
            std::memcpy(copy.data(), s->IslandBuffer.Data(), static_cast<std::size_t>(s->IslandFileLength));
        }
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyIslandBytes)->Unit(benchmark::kMicrosecond);

void BM_CountTiles(benchmark::State& state) {
    LoadedIslands& loaded = Loaded();
    for (auto _ : state) {
        for (const auto& s : loaded.states) {
            const IslandViews::TextureScanResult result = IslandViews::ProcessBodenTiles(*s, false);
            benchmark::DoNotOptimize(result.maxGroup);
            // The states are reused by the next iteration, so the counts are cleared for each pass
            // to start from the same point. The clearing is part of the measured time.
            s->TextureUseCounts = {};
        }
    }
}
BENCHMARK(BM_CountTiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.Ratio("BM_CountTiles", "BM_CopyIslandBytes")) {
        std::printf("ratio tile count by group and kind / copy bytes, 40 islands in memory: %.2f\n", *ratio);
    }
    if (const auto seconds = reporter.Seconds("BM_CountTiles")) {
        // A tile is taken as two bytes of the island files: 8,000,000 bytes stand for 4,000,000
        // tiles, and a time of 0.004 s then prints 1.00.
        std::printf("figure tile count, ns a tile: %.2f\n",
                    1e9 * *seconds / (static_cast<double>(Loaded().bytes) / 2));
    }
    benchmark::Shutdown();
    return 0;
}
