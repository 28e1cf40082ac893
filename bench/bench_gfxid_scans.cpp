// The three scans of an island's GFXID chunks (texture use with and without the layers,
// palette use, upgrade check) on hostile files whose chunks overlap without end, against
// the floor of reading the same file's bytes. Each scan reads its file as the program
// does. A scan that went quadratic would take minutes here instead of milliseconds.
//   tags:   1 MiB of "GFXID" back to back, each tag's length field claiming the rest
//   nested: 100,000 chunks of one tile, each claiming the rest of the file (2.4 MB)
#include "bench_support.h"
#include "inselstuff/island_file.h"
#include "islandviews/palette_use.h"
#include "islandviews/texture_scan.h"
#include "texarchive/archive_upgrade.h"
#include "texglobals/file_buffers.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string& Tags() {
    static const std::string path = [] {
        Tools::Bytes bytes;
        while (bytes.size() < (1u << 20)) {
            bytes.insert(bytes.end(), {'G', 'F', 'X', 'I', 'D'});
        }
        return BenchSupport::TempFile("tags.scp", bytes);
    }();
    return path;
}

const std::string& Nested() {
    static const std::string path = [] {
        const Tools::Bytes chunk =
            Tools::MakeChunkWithLength("GFXID", 0x7FFFFFFFu, {0, 0, 0, 0, 4, 0, 0x21, 0x21});
        Tools::Bytes bytes;
        for (int k = 0; k < 100000; ++k) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
        return BenchSupport::TempFile("nested.scp", bytes);
    }();
    return path;
}

const std::string& PathOf(int file) {
    return file == 0 ? Tags() : Nested();
}

void BM_Read(benchmark::State& state, int file) {
    BenchSupport::ReadFileBytes(state, PathOf(file));
}

void TextureScan(benchmark::State& state, int file, bool showResults) {
    const std::string& path = PathOf(file);
    auto s = std::make_unique<TexGlobals::State>();
    for (auto _ : state) {
        TexGlobals::LoadWholeFile(*s, TexGlobals::IslandSlot, path);
        s->TextureUseCounts = {};
        const auto result = IslandViews::ProcessBodenTiles(*s, showResults);
        benchmark::DoNotOptimize(result.maxGroup);
    }
}
void BM_TextureCount(benchmark::State& state, int file) {
    TextureScan(state, file, false);
}
void BM_TextureLayers(benchmark::State& state, int file) {
    TextureScan(state, file, true);
}

void BM_PaletteUse(benchmark::State& state, int file) {
    const std::string& path = PathOf(file);
    // A palette no texture has: the scan reads every chunk.
    IslandViews::TexturePaletteTableType table{};
    table[0x99] = 7;
    IslandViews::IslandScanBuffer buffer;
    for (auto _ : state) {
        IslandViews::ReadIntoScanBuffer(buffer, path);
        benchmark::DoNotOptimize(IslandViews::ScanBufferUsesPalette(buffer, 7, table));
    }
}

void BM_UpgradeCheck(benchmark::State& state, int file) {
    const std::string& path = PathOf(file);
    for (auto _ : state) {
        auto findings = TexArchive::CheckIslandForUpgrade(path);
        benchmark::DoNotOptimize(findings.data());
    }
}

#define GFXID_SCAN_BENCHMARKS(function)                                                                      \
    BENCHMARK_CAPTURE(function, tags, 0)->Unit(benchmark::kMillisecond);                                     \
    BENCHMARK_CAPTURE(function, nested, 1)->Unit(benchmark::kMillisecond)
GFXID_SCAN_BENCHMARKS(BM_Read);
GFXID_SCAN_BENCHMARKS(BM_TextureCount);
GFXID_SCAN_BENCHMARKS(BM_TextureLayers);
GFXID_SCAN_BENCHMARKS(BM_PaletteUse);
GFXID_SCAN_BENCHMARKS(BM_UpgradeCheck);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* files[][2] = {{"tags", "1 MiB of tags"}, {"nested", "100000 nested chunks"}};
    const char* scans[][2] = {{"BM_TextureCount", "texture use"},
                              {"BM_TextureLayers", "texture scan with layers"},
                              {"BM_PaletteUse", "palette use"},
                              {"BM_UpgradeCheck", "upgrade check"}};
    for (const auto& file : files) {
        const std::string arg = std::string("/") + file[0];
        for (const auto& scan : scans) {
            // Named as hostile-file rows, apart from the statistics' ratios over real islands.
            if (const auto ratio = reporter.Ratio(scan[0] + arg, "BM_Read" + arg)) {
                std::printf("ratio hostile file (%s): %s / read bytes: %.2f\n", file[1], scan[1], *ratio);
            }
        }
    }
    std::filesystem::remove(Tags());
    std::filesystem::remove(Nested());
    benchmark::Shutdown();
    return 0;
}
