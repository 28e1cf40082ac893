// Loading a 250-texture archive against the floor of reading its bytes into memory.
// Prints the ratio load / read after the runs.
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& ArchivePath() {
    static const std::string path = [] {
        Tools::ArchivePlan plan;
        for (uint16_t k = 0; k < 40; ++k) {
            plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(k + 1), static_cast<uint8_t>(k)));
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
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("quarnite_bench_" + std::to_string(::getpid()) + ".tex"))
                                     .string();
        Tools::WriteBytes(file, Tools::BuildArchive(plan).bytes);
        return file;
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = ArchivePath();
    std::vector<char> bytes(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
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

// Remembers each benchmark's time per iteration so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto read = reporter.times.find("BM_ReadFileBytes");
    const auto load = reporter.times.find("BM_LoadArchive");
    if (read != reporter.times.end() && load != reporter.times.end() && read->second > 0) {
        std::printf("ratio LoadArchive / read bytes: %.2f\n", load->second / read->second);
    }
    std::filesystem::remove(ArchivePath());
    benchmark::Shutdown();
    return 0;
}
