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

constexpr uint16_t Width = 400;

// An island as the game lays one out: 32 x 32 tile blocks, heights, fertility, and a
// settlement with mines, deposits, buildings, animals and two players' cities.
Tools::IslandPlan LargeIsland() {
    Tools::IslandPlan plan;
    plan.width = Width;
    plan.secondSize = Width;
    plan.climate = 3;
    plan.kontorFlag = 1;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (uint16_t y0 = 0; y0 < Width; y0 += 32) {
        for (uint16_t x0 = 0; x0 < Width; x0 += 32) {
            const auto w = static_cast<uint8_t>(std::min<int>(32, Width - x0));
            const int h = std::min<int>(32, Width - y0);
            Tools::TileBlock tiles{x0, y0, w, {}};
            Tools::HeightBlock heights{x0, y0, w, {}};
            for (int k = 0; k < w * h; ++k) {
                tiles.tileIds.push_back(
                    Tools::TileId(static_cast<uint8_t>(1 + next() % 120), static_cast<int>(next() % 6),
                                  static_cast<int>(next() % 6), static_cast<int>(next() % 4)));
                heights.heights.push_back(static_cast<uint8_t>(next()));
            }
            plan.tiles.push_back(std::move(tiles));
            plan.heights.push_back(std::move(heights));
        }
    }
    Tools::Bytes fertility;
    for (int k = 0; k < Width * Width; ++k) {
        fertility.push_back(static_cast<uint8_t>(next() % 11));
    }
    plan.fertility = fertility;
    Tools::SettlementPlan& settlement = plan.settlement;
    settlement.terrainBlocks = 169;
    settlement.miningSites = std::vector<Tools::MiningSite>{};
    for (uint16_t k = 0; k < 40; ++k) {
        settlement.miningSites->push_back(Tools::MiningSiteAt(static_cast<uint16_t>(next() % Width),
                                                              static_cast<uint16_t>(next() % Width), k % 2));
    }
    settlement.deposits = std::vector<Tools::Deposit>{};
    for (int k = 0; k < 30; ++k) {
        settlement.deposits->push_back({0x1860000u + 0x4000u * static_cast<uint32_t>(k % 5),
                                        static_cast<float>(next() % Width),
                                        static_cast<float>(next() % Width), false});
    }
    settlement.crops = std::vector<std::string>{"GETREIDE", "TABAKBAUM", "KR\xC4UTER"};
    settlement.discover = 1;
    settlement.kontorId = 3;
    settlement.buildingChunks = {400, 300, 250};
    settlement.animals = 60;
    settlement.players.resize(2);
    for (int k = 0; k < 12; ++k) {
        settlement.players[static_cast<std::size_t>(k % 2)].cities.push_back(
            {"Stadt " + std::to_string(k), static_cast<uint16_t>(next() % Width),
             static_cast<uint16_t>(next() % Width), 1000 + next() % 5000, k % 3 != 0, k % 2});
    }
    return plan;
}

const std::string& IslandPath() {
    static const std::string path = [] {
        return BenchSupport::TempFile("island.scp", Tools::BuildIsland(LargeIsland()));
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
