// Texture use and palette use over 400 generated islands (about 100 MB) against a floor
// measured in the same run: reading the same files' bytes whole, one after the other, into
// one warm page-aligned block. Argument "workers": 1 runs the statistics on one thread, 0
// on one worker per core the process may use (the results and their order are the same
// either way). The phases
// rotate their order between iterations so none always runs first. Each ratio is given
// in wall-clock time and in processor time of all threads.
#include "bench_islands.h"
#include "bench_support.h"

#include "islandviews/palette_use.h"
#include "islandviews/texture_use.h"
#include "platform/cores.h"
#include "texglobals/tile_chunk_walker.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchIslandSet::AskedPalette;
using BenchIslandSet::BenchIslands;
using BenchIslandSet::Islands;

// The floor: the files read whole, one after the other, into one warm page-aligned block,
// as a statistics worker reads its islands.
std::size_t ReadFloor(const std::vector<std::string>& paths, BenchSupport::PageBlock& block) {
    std::size_t total = 0;
    for (const std::string& path : paths) {
        total += BenchSupport::ReadWhole(path, block);
    }
    return total;
}

// Runs perFile(path, block) for every file, split over one thread per block: thread t
// takes every n-th file from file t on, into a warm block of its own. Returns the sum
// of what perFile returned.
template <typename PerFile>
uint64_t OnEveryCore(const std::vector<std::string>& paths, std::vector<BenchSupport::PageBlock>& blocks,
                     PerFile perFile) {
    std::vector<uint64_t> totals(blocks.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < blocks.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = t; k < paths.size(); k += blocks.size()) {
                totals[t] += perFile(paths[k], blocks[t]);
            }
        });
    }
    uint64_t total = 0;
    for (std::size_t t = 0; t < threads.size(); ++t) {
        threads[t].join();
        total += totals[t];
    }
    return total;
}

// The same reads split over the cores the process may use: what reading alone costs on
// those cores, to tell how far the statistics' own work scales from how far the reads do.
uint64_t ReadFloorOnAllCores(const std::vector<std::string>& paths, std::vector<BenchSupport::PageBlock>& blocks) {
    return OnEveryCore(paths, blocks, [](const std::string& path, BenchSupport::PageBlock& block) {
        return static_cast<uint64_t>(BenchSupport::ReadWhole(path, block));
    });
}

// The least texture use does, whatever the code, on as many threads as there are blocks:
// the same reads, the walk that finds each island's tile chunks, and a plain histogram of
// the tiles' groups (their high bytes, in four interleaved copies), without the kinds the
// real count also keeps.
uint64_t CountFloor(const std::vector<std::string>& paths, std::vector<BenchSupport::PageBlock>& blocks) {
    return OnEveryCore(paths, blocks, [](const std::string& path, BenchSupport::PageBlock& block) {
        BenchSupport::GroupCounts counts{};
        const std::size_t length = BenchSupport::ReadWhole(path, block);
        const uint8_t* data = block.Room(length + 1);
        TexGlobals::TileChunkWalker walk(data, static_cast<int64_t>(length), 5);
        for (TexGlobals::TileChunk chunk; walk.Next(chunk);) {
            BenchSupport::CountGroups(data, chunk, counts);
        }
        uint64_t total = 0;
        for (const auto& copy : counts) {
            for (const uint32_t c : copy) {
                total += c;
            }
        }
        return total;
    });
}

// The processor time of the whole process, every thread, user and system.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    Timing& operator+=(const Timing& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

template <typename Work> Timing Measure(Work work) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ProcessCpuSeconds() - cpuStart};
}

void BM_IslandStatistics(benchmark::State& st) {
    BenchIslands& islands = Islands();
    const auto workers = static_cast<unsigned>(st.range(0));
    BenchSupport::PageBlock buffer;
    // The files lie in the page cache for every phase, and the floor's block is warm.
    ReadFloor(islands.paths, buffer);
    const std::vector<std::filesystem::path> paths(islands.paths.begin(), islands.paths.end());
    std::vector<BenchSupport::PageBlock> coreBlocks(workers == 1 ? 1 : Platform::UsableCores());
    ReadFloorOnAllCores(islands.paths, coreBlocks);

    Timing floorTotal;
    Timing parallelFloorTotal;
    Timing countFloorTotal;
    Timing textureTotal;
    Timing paletteTotal;
    std::size_t listed = 0;
    int iteration = 0;
    for (auto _ : st) {
        Timing textureTime;
        for (int phase = 0; phase < 5; ++phase) {
            switch ((phase + iteration) % 5) {
            case 0:
                floorTotal += Measure([&] { benchmark::DoNotOptimize(ReadFloor(islands.paths, buffer)); });
                break;
            case 1:
                textureTime = Measure([&] {
                    const auto result = IslandViews::CountTextureUse(paths, {}, workers);
                    if (!result.outcome.Complete(islands.paths.size())) {
                        throw std::runtime_error("texture use stopped early");
                    }
                    benchmark::DoNotOptimize(result.counts.data());
                });
                break;
            case 3:
                parallelFloorTotal +=
                    Measure([&] { benchmark::DoNotOptimize(ReadFloorOnAllCores(islands.paths, coreBlocks)); });
                break;
            case 2:
                countFloorTotal += Measure([&] { benchmark::DoNotOptimize(CountFloor(islands.paths, coreBlocks)); });
                break;
            default:
                paletteTotal += Measure([&] {
                    const auto result =
                        IslandViews::FindPaletteUse(paths, AskedPalette, islands.table, {}, workers);
                    listed = result.islands.size();
                });
                break;
            }
        }
        textureTotal += textureTime;
        st.SetIterationTime(textureTime.wall);
        ++iteration;
    }
    const double n = iteration;
    st.counters["MB"] = static_cast<double>(islands.bytes) / 1e6;
    st.counters["islands_with_palette"] = static_cast<double>(listed);
    st.counters["floor_ms"] = 1000 * floorTotal.wall / n;
    st.counters["texture_use_ms"] = 1000 * textureTotal.wall / n;
    st.counters["palette_use_ms"] = 1000 * paletteTotal.wall / n;
    st.counters["texture_ratio"] = textureTotal.wall / floorTotal.wall;
    st.counters["palette_ratio"] = paletteTotal.wall / floorTotal.wall;
    // Processor time summed over all threads: what the work costs whatever else the
    // machine is doing (on a busy machine the wall-clock ratios mostly measure the others).
    st.counters["texture_cpu_ratio"] = textureTotal.cpu / floorTotal.cpu;
    st.counters["palette_cpu_ratio"] = paletteTotal.cpu / floorTotal.cpu;
    // "all cores" is the cores this process may use, as the statistics count them.
    const std::string threads =
        workers == 1 ? std::string("one thread") : std::to_string(Platform::UsableCores()) + " cores";
    std::printf("ratio texture use / read bytes, %s: %.2f\n", threads.c_str(),
                textureTotal.wall / floorTotal.wall);
    std::printf("ratio palette use / read bytes, %s: %.2f\n", threads.c_str(),
                paletteTotal.wall / floorTotal.wall);
    std::printf("ratio texture use / read bytes, processor time, %s: %.2f\n", threads.c_str(),
                textureTotal.cpu / floorTotal.cpu);
    std::printf("ratio palette use / read bytes, processor time, %s: %.2f\n", threads.c_str(),
                paletteTotal.cpu / floorTotal.cpu);
    if (workers != 1) {
        std::printf("ratio read bytes on %s / read bytes, one thread: %.2f\n", threads.c_str(),
                    parallelFloorTotal.wall / floorTotal.wall);
        std::printf("ratio texture use / read bytes on the same cores, %s: %.2f\n", threads.c_str(),
                    textureTotal.wall / parallelFloorTotal.wall);
        std::printf("ratio palette use / read bytes on the same cores, %s: %.2f\n", threads.c_str(),
                    paletteTotal.wall / parallelFloorTotal.wall);
    }
    std::printf("ratio texture use floor (read, tile chunks found, plain histogram of groups) / read bytes, "
                "%s: %.2f\n",
                threads.c_str(), countFloorTotal.wall / floorTotal.wall);
    std::printf("ratio texture use / its floor, %s: %.2f\n", threads.c_str(), textureTotal.wall / countFloorTotal.wall);
}
BENCHMARK(BM_IslandStatistics)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
