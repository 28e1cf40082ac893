// The upgrade check of one island against the floor of reading its bytes into memory,
// for an ordinary island and for a hostile one whose GFXID chunks each claim the rest
// of the file. Prints the ratios check / read after the runs.
#include "texarchive/archive_upgrade.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string TempFile(const std::string& name, const Tools::Bytes& bytes) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("quarnite_bench_" + std::to_string(::getpid()) + "_" + name))
                                 .string();
    Tools::WriteBytes(file, bytes);
    return file;
}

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
        return TempFile("ordinary.scp", Tools::BuildIsland(plan));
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
        return TempFile("hostile.scp", bytes);
    }();
    return path;
}

void ReadBytes(benchmark::State& state, const std::string& path) {
    std::vector<char> bytes(std::filesystem::file_size(path) + 1);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size() - 1, file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void Check(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto findings = TexArchive::CheckIslandForUpgrade(path);
        benchmark::DoNotOptimize(findings.data());
    }
}

void BM_ReadOrdinary(benchmark::State& state) {
    ReadBytes(state, OrdinaryIsland());
}
void BM_CheckOrdinary(benchmark::State& state) {
    Check(state, OrdinaryIsland());
}
void BM_ReadHostile(benchmark::State& state) {
    ReadBytes(state, HostileIsland());
}
void BM_CheckHostile(benchmark::State& state) {
    Check(state, HostileIsland());
}
BENCHMARK(BM_ReadOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOrdinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHostile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckHostile)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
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
    for (const char* kind : {"Ordinary", "Hostile"}) {
        const auto read = reporter.times.find(std::string("BM_Read") + kind);
        const auto check = reporter.times.find(std::string("BM_Check") + kind);
        if (read != reporter.times.end() && check != reporter.times.end() && read->second > 0) {
            std::printf("ratio upgrade check / read bytes, %s island: %.2f\n", kind,
                        check->second / read->second);
        }
    }
    std::filesystem::remove(OrdinaryIsland());
    std::filesystem::remove(HostileIsland());
    benchmark::Shutdown();
    return 0;
}
