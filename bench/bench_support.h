#pragma once
// What the benchmarks that compare a job with reading its file share: the workload file
// in the temporary folder, the read floor (into a page-aligned, warm block), a reporter that keeps each
// benchmark's time per iteration so main can print the ratios, and running a whole program and timing it.
#include "platform/memory_blocks.h"
#include "texglobals/tile_chunk_walker.h"
#include "tools/game_file_writer.h"

#include <array>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BenchSupport {

// A program run to its end: wall-clock and processor time (every thread, user and
// system), its peak memory as wait4 reports it, and whether it started and exited with 0.
struct ProcessRun {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Runs the program (found on PATH unless the name holds a slash) with stdout into
// stdoutFile and stderr on /dev/null, and waits for it.
inline ProcessRun SpawnAndWait(const std::vector<std::string>& arguments,
                               const std::string& stdoutFile = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto time = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    run.cpuSeconds = time(usage.ru_utime) + time(usage.ru_stime);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Writes bytes to "quarnite_bench_<pid>_<name>" in the temporary folder; returns its path.
inline std::string TempFile(const std::string& name, const Tools::Bytes& bytes) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("quarnite_bench_" + std::to_string(::getpid()) + "_" + name))
                                 .string();
    Tools::WriteBytes(file, bytes);
    return file;
}

// A block of bytes that starts on a page boundary, as the program's file blocks do
// (ChunkBuffer): the system copies a file into a page-aligned block three to four times
// faster than into one 16 bytes past a page, where the C library puts large blocks, so a
// floor read anywhere else is no floor. It only grows, and keeps its pages warm.
class PageBlock {
  public:
    static constexpr std::size_t Alignment = 4096;

    uint8_t* Room(std::size_t size) {
        if (size > size_) {
            bytes_.reset(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{Alignment})));
            size_ = size;
            // Touched once here, so the timed reads find the pages already there.
            std::memset(bytes_.get(), 0, size_);
        }
        return bytes_.get();
    }

    // A new block of size bytes, untouched: its pages come from the system as they are
    // first written, as a fresh state's blocks do, large pages where the system has them
    // (as the program asks for its large blocks).
    uint8_t* Fresh(std::size_t size) {
        fresh_.reset(static_cast<uint8_t*>(Platform::AllocateLargePageBlock(size)));
        return fresh_.get();
    }
    // The block Fresh gave last.
    const uint8_t* FreshData() const { return fresh_.get(); }

  private:
    struct Free {
        void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t{Alignment}); }
    };
    struct FreeLarge {
        void operator()(uint8_t* p) const { Platform::FreeLargePageBlock(p); }
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
    std::unique_ptr<uint8_t[], FreeLarge> fresh_;
    std::size_t size_ = 0;
};

// Reads the whole file at path into block (made large enough) with plain read calls;
// returns the bytes read. A failure ends the benchmark.
// Reads the whole file at path with plain read calls into the block room(size) gives for
// its size (room for size + 1 bytes); returns the bytes read. A failure ends the benchmark.
template <typename Room> std::size_t ReadWholeInto(const std::string& path, Room room) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    uint8_t* target = room(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, target + got, size - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got;
}

inline std::size_t ReadWhole(const std::string& path, PageBlock& block) {
    return ReadWholeInto(path, [&block](std::size_t size) { return block.Room(size + 1); });
}

// The same into a block fresh from the system (PageBlock::Fresh).
inline std::size_t ReadWholeFresh(const std::string& path, PageBlock& block) {
    return ReadWholeInto(path, [&block](std::size_t size) { return block.Fresh(size + 1); });
}

// The floors' count of a chunk's tiles: a plain histogram of their groups (the high bytes),
// in four interleaved copies so that neighbouring tiles of one group do not wait on each
// other; without the kinds the program's count also keeps.
using GroupCounts = std::array<std::array<uint32_t, 256>, 4>;
inline void CountGroups(const uint8_t* data, const TexGlobals::TileChunk& chunk, GroupCounts& counts) {
    const uint8_t* tiles = data + chunk.TileOffset(0);
    int64_t i = 0;
    for (; i + 4 <= chunk.tileCount; i += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            ++counts[k][tiles[2 * (i + static_cast<int64_t>(k)) + 1]];
        }
    }
    for (; i < chunk.tileCount; ++i) {
        ++counts[0][tiles[2 * i + 1]];
    }
}

// The floor: reading the whole file into a page-aligned block that every iteration
// reuses (warm).
inline void ReadFileBytes(benchmark::State& state, const std::string& path) {
    PageBlock block;
    ReadWhole(path, block);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = ReadWhole(path, block);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// While one lives, large blocks come fresh from the system for every allocation, as in
// a new process: otherwise the C library raises its threshold after the first frees and
// keeps a freed large block's memory for the next one, and a "fresh state" would find
// warm pages. Afterwards the threshold is where the library's own one ends up (32 MiB).
class FreshLargeBlocks {
  public:
    FreshLargeBlocks() {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        Release();
    }
    // Gives the free memory the heap holds back to the system (its pages dropped), so that
    // the next large block cut from it is fresh too. A fresh benchmark calls it, outside
    // its timing, after each state it frees: otherwise a block freed into the heap before
    // the threshold was lowered would come back with its pages.
    static void Release() { malloc_trim(0); }
    ~FreshLargeBlocks() { mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); }
    FreshLargeBlocks(const FreshLargeBlocks&) = delete;
    FreshLargeBlocks& operator=(const FreshLargeBlocks&) = delete;
};

// Remembers each benchmark's time per iteration, by function name and by full name.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
                times_[run.run_name.function_name] = time;
                // Benchmarks with arguments also by their full name ("BM_Load/8000").
                times_[run.benchmark_name()] = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of `work` over the time of `floor`, when both ran.
    std::optional<double> Ratio(const std::string& work, const std::string& floor) const {
        const auto w = times_.find(work);
        const auto f = times_.find(floor);
        if (w == times_.end() || f == times_.end() || f->second <= 0) {
            return std::nullopt;
        }
        return w->second / f->second;
    }

    // The time per iteration in seconds, when the benchmark ran.
    std::optional<double> Seconds(const std::string& work) const {
        const auto w = times_.find(work);
        return w != times_.end() ? std::optional<double>(w->second) : std::nullopt;
    }

  private:
    std::map<std::string, double> times_;
};

// The archive the load benchmarks read: 40 palettes and 250 textures of 256 x 256 (16 MB),
// version 2, the last 50 textures with owners.
inline Tools::ArchivePlan LargeArchive() {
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
    return plan;
}

inline constexpr uint16_t LargeIslandWidth = 400;

// An island as the game lays one out: 32 x 32 tile blocks, heights, fertility, and a
// settlement with mines, deposits, buildings, animals and two players' cities.
inline Tools::IslandPlan LargeIsland() {
    Tools::IslandPlan plan;
    plan.width = LargeIslandWidth;
    plan.secondSize = LargeIslandWidth;
    plan.climate = 3;
    plan.kontorFlag = 1;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (uint16_t y0 = 0; y0 < LargeIslandWidth; y0 += 32) {
        for (uint16_t x0 = 0; x0 < LargeIslandWidth; x0 += 32) {
            const auto w = static_cast<uint8_t>(std::min<int>(32, LargeIslandWidth - x0));
            const int h = std::min<int>(32, LargeIslandWidth - y0);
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
    for (int k = 0; k < LargeIslandWidth * LargeIslandWidth; ++k) {
        fertility.push_back(static_cast<uint8_t>(next() % 11));
    }
    plan.fertility = fertility;
    Tools::SettlementPlan& settlement = plan.settlement;
    settlement.terrainBlocks = 169;
    settlement.miningSites = std::vector<Tools::MiningSite>{};
    for (uint16_t k = 0; k < 40; ++k) {
        settlement.miningSites->push_back(Tools::MiningSiteAt(static_cast<uint16_t>(next() % LargeIslandWidth),
                                                              static_cast<uint16_t>(next() % LargeIslandWidth), k % 2));
    }
    settlement.deposits = std::vector<Tools::Deposit>{};
    for (int k = 0; k < 30; ++k) {
        settlement.deposits->push_back({0x1860000u + 0x4000u * static_cast<uint32_t>(k % 5),
                                        static_cast<float>(next() % LargeIslandWidth),
                                        static_cast<float>(next() % LargeIslandWidth), false});
    }
    settlement.crops = std::vector<std::string>{"GETREIDE", "TABAKBAUM", "KR\xC4UTER"};
    settlement.discover = 1;
    settlement.kontorId = 3;
    settlement.buildingChunks = {400, 300, 250};
    settlement.animals = 60;
    settlement.players.resize(2);
    for (int k = 0; k < 12; ++k) {
        settlement.players[static_cast<std::size_t>(k % 2)].cities.push_back(
            {"Stadt " + std::to_string(k), static_cast<uint16_t>(next() % LargeIslandWidth),
             static_cast<uint16_t>(next() % LargeIslandWidth), 1000 + next() % 5000, k % 3 != 0, k % 2});
    }
    return plan;
}

} // namespace BenchSupport
