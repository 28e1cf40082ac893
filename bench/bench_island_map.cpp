// Drawing the map of a 400 x 400 island. Each figure is a ratio to floors measured in
// the same run: filling the same map area with one colour (a memory-bandwidth floor),
// and drawing every cell the plain way (copy the picture, turn it, scale it, copy it into
// its square). Tile size 2 draws the whole 800 x 800 map; tile size 42 draws
// the visible 800 x 800 region of a 16,800-pixel map, as the window does after a scroll.
// Each figure is the best of the iterations.
#include "imaging/image_turns.h"
#include "imaging/picture_scale.h"
#include "islandmap/island_map_renderer.h"
#include "texglobals/state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int Width = 400;
constexpr int Distinct = 60; // tile pictures in use
constexpr int View = 800;    // the window's visible square

struct Island {
    std::unique_ptr<TexGlobals::State> state = std::make_unique<TexGlobals::State>();
    IslandViews::ImageDataList pictures;
};

Island& BenchIsland() {
    static Island island = [] {
        Island a;
        std::mt19937 random(42);
        for (int k = 0; k < Distinct; ++k) {
            Imaging::RgbPicture picture(42, 42);
            for (int y = 0; y < 42; ++y) {
                for (int x = 0; x < 42; ++x) {
                    picture.SetPixel(x, y, Imaging::Rgb32((x * 6 + k * 4) & 255, (y * 6) & 255, (x * y + k) & 255));
                }
            }
            a.pictures.Append(static_cast<uint16_t>(0x0500 + 4 * k), picture);
        }
        auto& grid = *a.state->IslandGrid;
        for (int r = 0; r < Width; ++r) {
            for (int c = 0; c < Width; ++c) {
                const int k = static_cast<int>(random() % Distinct);
                grid.TileTexture[r][c] = static_cast<uint16_t>(0x0500 + 4 * k);
                grid.TileImage[r][c] = static_cast<uint16_t>(k);
                grid.TileRotation[r][c] = static_cast<uint8_t>(random() % 4);
            }
        }
        return a;
    }();
    return island;
}

// Every cell of region drawn the plain way: copy, turn, scale, copy the part inside region.
void DrawPerCell(const Island& island, int tileSize, const Imaging::PixelRect& region, Imaging::MapPicture& target) {
    const auto& grid = *island.state->IslandGrid;
    Imaging::RgbPicture work;
    const int rLast = static_cast<int>((region.Right() - 1) / tileSize);
    const int cLast = static_cast<int>((region.Bottom() - 1) / tileSize);
    for (int r = region.left / tileSize; r <= rLast && r < Width; ++r) {
        for (int c = region.top / tileSize; c <= cLast && c < Width; ++c) {
            work = island.pictures.At(grid.TileImage[r][c])->Image;
            Imaging::TurnByRotationCode(work, grid.TileRotation[r][c]);
            const Imaging::RgbPicture scaled = Imaging::ScalePicture(work, tileSize, tileSize);
            const Imaging::PixelRect cell =
                Imaging::PixelRect{r * tileSize, c * tileSize, tileSize, tileSize}.Intersected(region);
            for (int y = cell.top; y < cell.Bottom(); ++y) {
                const uint8_t* source = scaled.Row(y - c * tileSize) + 3 * (cell.left - r * tileSize);
                uint32_t* out = target.Row(y - region.top) + (cell.left - region.left);
                for (int x = 0; x < cell.width; ++x, source += 3) {
                    out[x] = Imaging::Rgb32(source[0], source[1], source[2]);
                }
            }
        }
    }
}

// The best times of the last run per tile size, for the ratio lines main prints.
struct Figures {
    double map = 0;
    double fill = 0;
    double perCell = 0;
};
std::map<int, Figures> figures;

template <typename Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_IslandMap(benchmark::State& st) {
    Island& island = BenchIsland();
    const int tileSize = static_cast<int>(st.range(0));
    const IslandViews::MapGeometry geometry{Width * tileSize, Width};
    // The visible square in the middle of the map (the whole map at tile size 2).
    const int offset = (geometry.side - View) / 2;
    const Imaging::PixelRect region{offset, offset, View, View};
    Imaging::MapPicture target(View, View);
    IslandViews::IslandMapRenderer renderer;

    const double firstDraw = Seconds([&] {
        renderer.DrawRegion(*island.state, island.pictures, geometry, IslandViews::MapStyle{}, region,
                            target.View());
    });
    // Best of the iterations for each: on a shared machine the minimum is what the work
    // itself costs, the mean mostly measures the neighbours.
    double mapBest = 1e9;
    double fillBest = 1e9;
    double perCellBest = 1e9;
    int iteration = 0;
    for (auto _ : st) {
        double mapTime = 0;
        // Alternate the order so neither always runs on a cache the other warmed.
        for (int phase = 0; phase < 3; ++phase) {
            switch ((phase + iteration) % 3) {
            case 0:
                mapTime = Seconds([&] {
                    renderer.DrawRegion(*island.state, island.pictures, geometry, IslandViews::MapStyle{},
                                        region, target.View());
                });
                break;
            case 1:
                fillBest = std::min(fillBest, Seconds([&] {
                                        std::fill_n(target.Row(0), std::size_t{View} * View,
                                                    Imaging::Rgb32(200, 100, 50));
                                    }));
                break;
            default:
                perCellBest =
                    std::min(perCellBest, Seconds([&] { DrawPerCell(island, tileSize, region, target); }));
                break;
            }
        }
        benchmark::DoNotOptimize(target.Pixels());
        mapBest = std::min(mapBest, mapTime);
        st.SetIterationTime(mapTime);
        ++iteration;
    }
    const int cells = (View / tileSize + 1) * (View / tileSize + 1);
    st.counters["cells"] = std::min(cells, Width * Width);
    st.counters["map_ms"] = 1000 * mapBest;
    st.counters["first_draw_ms"] = 1000 * firstDraw;
    st.counters["fill_floor_ms"] = 1000 * fillBest;
    st.counters["per_cell_ms"] = 1000 * perCellBest;
    st.counters["ratio_to_fill"] = mapBest / fillBest;
    st.counters["times_faster_than_per_cell"] = perCellBest / mapBest;
    figures[tileSize] = Figures{mapBest, fillBest, perCellBest};
}
BENCHMARK(BM_IslandMap)
    ->ArgName("tile_size")
    ->Arg(2)
    ->Arg(42)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [tileSize, f] : figures) {
        if (f.fill > 0 && f.map > 0) {
            // Tile size 2 draws the whole 800 x 800 map, 42 the visible 800 x 800 of it.
            std::printf("ratio map draw / one-colour fill, tile size %d: %.2f%s\n", tileSize, f.map / f.fill,
                        tileSize == 2 ? " (goal at most 5)" : "");
            std::printf("ratio per-cell scaled draws / map draw, tile size %d: %.1f%s\n", tileSize,
                        f.perCell / f.map, tileSize == 2 ? " (goal at least 10)" : "");
        }
    }
    benchmark::Shutdown();
    return 0;
}
