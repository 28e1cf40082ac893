// The upgrade check of one island against the floor of reading its bytes into memory,
// for an ordinary island and for a hostile one whose GFXID chunks each claim the rest
// of the file. Prints the ratios check / read after the runs.
#include "bench_support.h"
#include "texarchive/archive_upgrade.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A 400 x 400 island in blocks of 16 rows, with no tile that version 2 changes, so
// the check reads every tile.
const std::string& OrdinaryIsland() {
    static const std::string path = [] {
        Tools::IslandPlan plan;
        plan.width = 400;
        for (uint16_t y0 = 0; y0 < 400; y0 += 16) {
            Tools::TileBlock block;
            block.y0 = y0;
            block.rowWidth = 200;
            for (int k = 0; k < 16 * 200 * 2; ++k) {
                block.tileIds.push_back(
                    Tools::TileId(static_cast<uint8_t>(1 + k % 40), k % 6, k / 6 % 6, k % 4));
            }
            plan.tiles.push_back(block);
        }
        return BenchSupport::TempFile("ordinary.scp", Tools::BuildIsland(plan));
    }();
    return path;
}

// 1 MiB of GFXID chunks 22 bytes apart, each claiming every tile to the end of the file.
const std::string& HostileIsland() {
    static const std::string path = [] {
        const Tools::Bytes chunk = Tools::MakeChunkWithLength("GFXID", 0x7FFFFFFFu, Tools::Bytes(6, 0));
        Tools::Bytes bytes;
        while (bytes.size() < (1u << 20)) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
        return BenchSupport::TempFile("hostile.scp", bytes);
    }();
    return path;
}

void Check(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto findings = TexArchive::CheckIslandForUpgrade(path);
        benchmark::DoNotOptimize(findings.data());
    }
}

void BM_ReadOrdinary(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, OrdinaryIsland());
}
void BM_CheckOrdinary(benchmark::State& state) {
    Check(state, OrdinaryIsland());
}
void BM_ReadHostile(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, HostileIsland());
}
void BM_CheckHostile(benchmark::State& state) {
    Check(state, HostileIsland());
}
BENCHMARK(BM_ReadOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHostile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckHostile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Ordinary", "Hostile"}) {
        if (const auto ratio =
                reporter.Ratio(std::string("BM_Check") + kind, std::string("BM_Read") + kind)) {
            std::printf("ratio upgrade check / read bytes, %s island: %.2f\n", kind, *ratio);
        }
    }
    std::filesystem::remove(OrdinaryIsland());
    std::filesystem::remove(HostileIsland());
    benchmark::Shutdown();
    return 0;
}
