// Loading a 250-texture archive against the floor of reading its bytes into memory.
// Prints the ratio load / read after the runs.
#include "bench_support.h"
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string& ArchivePath() {
    static const std::string path = [] {
        Tools::ArchivePlan plan;
        for (uint16_t k = 0; k < 40; ++k) {
            plan.palettes.push_back(
                Tools::GradientPalette(static_cast<uint16_t>(k + 1), static_cast<uint8_t>(k)));
        }
        for (uint16_t k = 0; k < 250; ++k) {
            Tools::TexturePlan texture;
            texture.id = static_cast<uint16_t>(k + 1);
            texture.palette = static_cast<uint16_t>(k % 40 + 1);
            texture.pixels = Tools::PatternPixels(static_cast<uint8_t>(k));
            texture.name = "Texture " + std::to_string(k);
            plan.textures.push_back(std::move(texture));
        }
        plan.version = 2;
        for (uint32_t k = 200; k < 250; ++k) {
            plan.userTextures.push_back({k + 1, "Maker " + std::to_string(k)});
        }
        return BenchSupport::TempFile("archive.tex", Tools::BuildArchive(plan).bytes);
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, ArchivePath());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadArchive(benchmark::State& state) {
    const std::string& path = ArchivePath();
    // One state for every run, as the window keeps one.
    auto s = std::make_unique<TexGlobals::State>();
    for (auto _ : state) {
        auto rows = TexArchive::LoadArchive(*s, path);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadArchive)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.Ratio("BM_LoadArchive", "BM_ReadFileBytes")) {
        std::printf("ratio LoadArchive / read bytes: %.2f\n", *ratio);
    }
    std::filesystem::remove(ArchivePath());
    benchmark::Shutdown();
    return 0;
}
