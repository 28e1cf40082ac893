// Opening a 400 x 400 island (load, reset, every reader, no drawing) against the floor
// of reading its bytes into a warm, page-aligned block, warm (one state for every run, as
// the window keeps one) and fresh (a new state with new blocks each time, what a new
// process pays for its first island). Prints the ratios open / read after the runs.
#include "bench_support.h"
#include "inselstuff/island_file.h"
#include "islandviews/island_open.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/tile_chunk_walker.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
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
        // Keeps one run's counts out of the next. Like the reset, it sits inside the loop and is
        // part of the measured time.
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
        BenchSupport::FreshLargeBlocks::Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenIslandFresh)->Unit(benchmark::kMicrosecond);

// The tile chunks of the island, found once, outside the floors' timings.
const std::vector<TexGlobals::TileChunk>& IslandChunks() {
    static const std::vector<TexGlobals::TileChunk> chunks = [] {
        BenchSupport::PageBlock block;
        const std::size_t length = BenchSupport::ReadWhole(IslandPath(), block);
        std::vector<TexGlobals::TileChunk> found;
        TexGlobals::TileChunkWalker walk(block.Room(length + 1), static_cast<int64_t>(length), 5);
        for (TexGlobals::TileChunk chunk; walk.Next(chunk);) {
            found.push_back(chunk);
        }
        return found;
    }();
    return chunks;
}

// The floors' count: the island's tiles by group (a plain histogram of the high bytes,
// without the kinds the real count also keeps), beside the layers they were given.
void CountIslandGroups(const uint8_t* data, const TexGlobals::IslandGrid* grid) {
    BenchSupport::GroupCounts counts{};
    for (const TexGlobals::TileChunk& chunk : IslandChunks()) {
        BenchSupport::CountGroups(data, chunk, counts);
    }
    benchmark::DoNotOptimize(counts.data());
    benchmark::DoNotOptimize(grid);
    benchmark::ClobberMemory();
}

// The least any open of this island does, whatever the code: read its bytes into a warm
// block, write each cell of the five layers once (1.1 MB for 401 x 401 cells: the tile
// ID, its rotation, its picture, fertility, height), and count its 160,000 tiles by group.
void BM_OpenFloor(benchmark::State& state) {
    const std::string& path = IslandPath();
    IslandChunks();
    BenchSupport::PageBlock block;
    auto grid = std::make_unique<TexGlobals::IslandGrid>();
    for (auto _ : state) {
        const std::size_t length = BenchSupport::ReadWhole(path, block);
        std::memset(static_cast<void*>(grid.get()), 0, sizeof(TexGlobals::IslandGrid));
        CountIslandGroups(block.Room(length + 1), grid.get());
    }
}
BENCHMARK(BM_OpenFloor)->Unit(benchmark::kMicrosecond);

// The same least work in a fresh state: the bytes read into a new block and the layers
// written into a new grid, both fresh from the system as a new state's are (in large pages
// where the system has them, as the program's are).
void BM_OpenFloorFresh(benchmark::State& state) {
    const std::string& path = IslandPath();
    IslandChunks();
    const BenchSupport::FreshLargeBlocks fresh;
    for (auto _ : state) {
        auto block = std::make_unique<BenchSupport::PageBlock>();
        BenchSupport::ReadWholeFresh(path, *block);
        auto grid = std::make_unique<TexGlobals::IslandGrid>();
        CountIslandGroups(block->FreshData(), grid.get());
        state.PauseTiming();
        grid.reset();
        block.reset();
        BenchSupport::FreshLargeBlocks::Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFloorFresh)->Unit(benchmark::kMicrosecond);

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
    if (const auto ratio = reporter.Ratio("BM_OpenFloor", "BM_ReadFileBytes")) {
        std::printf("ratio OpenIsland floor (read, each layer cell written once, tile histogram) / read bytes: %.2f\n",
                    *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_OpenIsland", "BM_OpenFloor")) {
        std::printf("ratio OpenIsland / its floor, warm: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_OpenFloorFresh", "BM_ReadFileBytes")) {
        std::printf("ratio OpenIsland floor in a fresh state / read bytes: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_OpenIslandFresh", "BM_OpenFloorFresh")) {
        std::printf("ratio OpenIsland / its floor, fresh state: %.2f\n", *ratio);
    }
    std::filesystem::remove(IslandPath());
    benchmark::Shutdown();
    return 0;
}
