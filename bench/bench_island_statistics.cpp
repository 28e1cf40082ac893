// Texture use and palette use over 400 generated islands (about 100 MB) against a floor
// measured in the same run: reading the same files' bytes whole, one after the other, into
// one reused buffer. Argument "workers": 1 runs the statistics on one thread, 0 on one
// worker per core (the results and their order are the same either way). The phases
// rotate their order between iterations so none always runs first. Each ratio is given
// in wall-clock time and in processor time of all threads.
#include "islandviews/palette_use.h"
#include "islandviews/texture_use.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int IslandCount = 400;
// Palette 41 belongs to texture 0x90 alone, which every fourth island uses somewhere.
constexpr int AskedPalette = 41;
constexpr uint8_t RareTexture = 0x90;

class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

  private:
    uint32_t state_;
};

// Which texture covers a 4 x 4 patch of an island: islands are drawn in areas of one
// texture (water, sand, grass, ...), not tile by tile.
uint8_t PatchTexture(int island, int x, int y) {
    uint32_t h = static_cast<uint32_t>(island) * 2654435761u ^ static_cast<uint32_t>(x / 4) * 40503u ^
                 static_cast<uint32_t>(y / 4) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    return static_cast<uint8_t>(1 + (h >> 8) % 0x80);
}

// An island of 32 x 32 tile blocks with a fertility layer, like the game's files. Every
// fourth island has one tile of the rare texture somewhere; about one island in three
// has a patch of a texture that is identical to another one.
Tools::Bytes BenchIsland(int index) {
    Noise noise(static_cast<uint32_t>(index) * 7919u + 1u);
    Tools::IslandPlan plan;
    plan.width = static_cast<uint16_t>(240 + noise.Next() % 101);
    plan.secondSize = plan.width;
    const int blocks = (plan.width + 31) / 32;
    const int rareBlock =
        index % 4 == 0 ? static_cast<int>(noise.Next() % static_cast<uint32_t>(blocks * blocks)) : -1;
    const bool problemPatch = index % 3 == 0;
    for (int b = 0; b < blocks * blocks; ++b) {
        Tools::TileBlock block;
        block.x0 = static_cast<uint16_t>(32 * (b % blocks));
        block.y0 = static_cast<uint16_t>(32 * (b / blocks));
        block.rowWidth = 32;
        for (int t = 0; t < 32 * 32; ++t) {
            uint8_t texture = PatchTexture(index, block.x0 + t % 32, block.y0 + t / 32);
            if (texture == RareTexture || (!problemPatch && (texture == 0x33 || texture == 0x36 ||
                                                             texture == 0x37 || texture == 0x74))) {
                texture = 0x05;
            }
            if (b == rareBlock && t == 600) {
                texture = RareTexture;
            }
            block.tileIds.push_back(Tools::TileId(texture, static_cast<int>(noise.Next() % 6),
                                                  static_cast<int>(noise.Next() % 6),
                                                  static_cast<int>(noise.Next() % 4)));
        }
        plan.tiles.push_back(std::move(block));
    }
    plan.fertility = Tools::Bytes(static_cast<std::size_t>(plan.width) * plan.width);
    for (uint8_t& f : *plan.fertility) {
        f = static_cast<uint8_t>(noise.Next() % 11);
    }
    return Tools::BuildIsland(plan);
}

struct BenchIslands {
    fs::path folder;
    std::vector<std::string> paths;
    std::size_t bytes = 0;
    IslandViews::TexturePaletteTableType table{};

    BenchIslands() {
        folder = fs::temp_directory_path() / ("quarnite-bench-islands-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        for (int i = 0; i < IslandCount; ++i) {
            const Tools::Bytes island = BenchIsland(i);
            bytes += island.size();
            char name[32];
            std::snprintf(name, sizeof name, "island%03d.scp", i);
            paths.push_back((folder / name).string());
            Tools::WriteBytes(paths.back(), island);
        }
        for (std::size_t g = 1; g < 256; ++g) {
            table[g] = static_cast<uint16_t>(g % 40 + 1);
        }
        table[RareTexture] = AskedPalette;
    }
    ~BenchIslands() { fs::remove_all(folder); }
};

BenchIslands& Islands() {
    static BenchIslands islands;
    return islands;
}

std::size_t ReadFloor(const std::vector<std::string>& paths, std::vector<uint8_t>& buffer) {
    std::size_t total = 0;
    for (const std::string& path : paths) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            throw std::runtime_error("cannot open " + path);
        }
        std::fseek(file, 0, SEEK_END);
        const auto size = static_cast<std::size_t>(std::ftell(file));
        std::rewind(file);
        if (buffer.size() < size + 1) {
            buffer.resize(size + 1);
        }
        total += std::fread(buffer.data(), 1, size, file);
        std::fclose(file);
    }
    return total;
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
    std::vector<uint8_t> buffer;
    // The files lie in the page cache for every phase.
    ReadFloor(islands.paths, buffer);

    Timing floorTotal;
    Timing textureTotal;
    Timing paletteTotal;
    std::size_t listed = 0;
    int iteration = 0;
    for (auto _ : st) {
        Timing textureTime;
        for (int phase = 0; phase < 3; ++phase) {
            switch ((phase + iteration) % 3) {
            case 0:
                floorTotal += Measure([&] { benchmark::DoNotOptimize(ReadFloor(islands.paths, buffer)); });
                break;
            case 1:
                textureTime = Measure([&] {
                    const auto result = IslandViews::CountTextureUse(islands.paths, {}, workers);
                    if (!result.outcome.Complete(islands.paths.size())) {
                        throw std::runtime_error("texture use stopped early");
                    }
                    benchmark::DoNotOptimize(result.counts.data());
                });
                break;
            default:
                paletteTotal += Measure([&] {
                    const auto result =
                        IslandViews::FindPaletteUse(islands.paths, AskedPalette, islands.table, {}, workers);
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
    const char* threads = workers == 1 ? "one thread" : "all cores";
    std::printf("ratio texture use / read bytes, %s: %.2f\n", threads, textureTotal.wall / floorTotal.wall);
    std::printf("ratio palette use / read bytes, %s: %.2f\n", threads, paletteTotal.wall / floorTotal.wall);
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
