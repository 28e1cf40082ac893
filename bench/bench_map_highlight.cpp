// The texture highlight on an 800 x 800 view of a 400 x 400 island, at tile sizes 2 to
// 42, as the window does it: what each action costs from the click to the pixels of the
// view (finding the cells where a list is needed, drawing the visible region and copying it
// to a screen picture of its own). Highlighting one group lists its cells and redraws the view;
// stepping to the next cell scrolls the view there and redraws it with the cell's ring;
// switching the problem view on lists the four groups' cells and redraws. Each figure is
// the best of the iterations, in milliseconds (goal: at most 16, one frame at 60 Hz), with
// the plain redraw of the view beside it as a floor; the medians are printed too.
#include "islandmap/island_map_renderer.h"
#include "islandviews/texture_cells.h"
#include "texglobals/state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Width = 400;
constexpr int Distinct = 60; // tile pictures in use, groups 0x05.. and the problem groups
constexpr int View = 800;

struct Island {
    std::unique_ptr<TexGlobals::State> state = std::make_unique<TexGlobals::State>();
    IslandViews::ImageDataList pictures;
};

// Textures in patches of 4 x 4 cells; one patch in 16 of a problem texture.
uint16_t PatchTile(std::mt19937& random, int r, int c) {
    const uint32_t h = static_cast<uint32_t>(r / 4) * 40503u ^ static_cast<uint32_t>(c / 4) * 2246822519u;
    const uint32_t mixed = (h ^ (h >> 15)) * 2654435761u;
    static constexpr uint8_t Problems[] = {0x33, 0x36, 0x37, 0x74};
    const uint8_t group = (mixed >> 8) % 16 == 0 ? Problems[(mixed >> 12) % 4]
                                                 : static_cast<uint8_t>(0x05 + (mixed >> 16) % 40);
    return static_cast<uint16_t>(group << 8 | (random() % 15) * 4);
}

Island& BenchIsland() {
    static Island island = [] {
        Island a;
        std::mt19937 random(42);
        std::map<uint16_t, uint16_t> positions;
        auto& grid = *a.state->IslandGrid;
        for (int r = 0; r < Width; ++r) {
            for (int c = 0; c < Width; ++c) {
                const uint16_t tile = PatchTile(random, r, c);
                auto [it, added] = positions.try_emplace(tile, static_cast<uint16_t>(positions.size()));
                if (added) {
                    Imaging::RgbPicture picture(42, 42);
                    const int k = it->second;
                    for (int y = 0; y < 42; ++y) {
                        for (int x = 0; x < 42; ++x) {
                            picture.SetPixel(x, y, Imaging::Rgb32((x * 6 + k * 4) & 255, (y * 6) & 255,
                                                                  (x * y + k) & 255));
                        }
                    }
                    a.pictures.Append(tile, picture);
                }
                grid.TileTexture[r][c] = tile;
                grid.TileImage[r][c] = it->second;
                grid.TileRotation[r][c] = static_cast<uint8_t>(random() % 4);
            }
        }
        return a;
    }();
    return island;
}

template <typename Work> double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

struct Figures {
    std::vector<double> highlightTimes, stepTimes, problemTimes;
    double plain = 1e9;
    double highlight = 1e9;
    double step = 1e9;
    double problems = 1e9;
    std::size_t groupCells = 0;
    std::size_t problemCells = 0;
};
std::map<int, Figures> figures;

void BM_MapHighlight(benchmark::State& st) {
    Island& island = BenchIsland();
    const int tileSize = static_cast<int>(st.range(0));
    const IslandViews::MapGeometry geometry{Width * tileSize, Width};
    const Imaging::PixelRect whole{0, 0, geometry.side, geometry.side};
    Imaging::PixelRect view =
        Imaging::PixelRect{(geometry.side - View) / 2, (geometry.side - View) / 2, View, View}.Intersected(whole);
    Imaging::MapPicture target(View, View);
    Imaging::MapPicture screen(View, View);
    IslandViews::IslandMapRenderer renderer;
    IslandViews::MapStyle style;
    const auto& grid = *island.state->IslandGrid;
    // The view as the window paints it: drawn into its buffer, then copied to the screen
    // (here a plain copy of the rows, where the window's toolkit copies them).
    const auto redraw = [&] {
        renderer.DrawRegion(*island.state, island.pictures, geometry, style, view, target.View());
        for (int y = 0; y < view.height; ++y) {
            std::memcpy(screen.Row(y), target.Row(y), static_cast<std::size_t>(view.width) * sizeof(uint32_t));
        }
    };
    redraw(); // the tile pictures are scaled once per tile size, before any highlight
    Figures f;
    std::vector<IslandViews::TextureCell> cells;
    std::size_t index = 0;
    for (auto _ : st) {
        style = {};
        f.plain = std::min(f.plain, Milliseconds(redraw));
        // Picking a group: its cells listed, the view drawn with them marked.
        IslandViews::GroupSet groups;
        groups.set(0x05);
        const double highlight = Milliseconds([&] {
            cells = IslandViews::FindTextureCells(grid, Width, groups);
            style.highlightGroups = groups;
            redraw();
        });
        f.highlight = std::min(f.highlight, highlight);
        f.highlightTimes.push_back(highlight);
        f.groupCells = cells.size();
        // Next: the view centred on the next cell, drawn with its ring.
        const double step = Milliseconds([&] {
            const IslandViews::TextureCell& cell = cells[index++ % cells.size()];
            style.currentCell = IslandViews::CellPosition{cell.row, cell.column};
            const int middleX = cell.row * tileSize + tileSize / 2;
            const int middleY = cell.column * tileSize + tileSize / 2;
            view.left = std::clamp(middleX - View / 2, 0, std::max(0, geometry.side - View));
            view.top = std::clamp(middleY - View / 2, 0, std::max(0, geometry.side - View));
            redraw();
        });
        f.step = std::min(f.step, step);
        f.stepTimes.push_back(step);
        // The problem switch: the four groups' cells listed and drawn.
        const double problems = Milliseconds([&] {
            style.currentCell.reset();
            style.highlightGroups = groups | IslandViews::ProblemGroups();
            cells = IslandViews::FindTextureCells(grid, Width, style.highlightGroups);
            redraw();
        });
        f.problems = std::min(f.problems, problems);
        f.problemTimes.push_back(problems);
        f.problemCells = cells.size();
        benchmark::DoNotOptimize(screen.Pixels());
        st.SetIterationTime(highlight / 1000);
    }
    st.counters["plain_ms"] = f.plain;
    st.counters["highlight_ms"] = f.highlight;
    st.counters["step_ms"] = f.step;
    st.counters["problems_ms"] = f.problems;
    figures[tileSize] = f;
}
BENCHMARK(BM_MapHighlight)
    ->ArgName("tile_size")
    ->Arg(2)
    ->Arg(8)
    ->Arg(18)
    ->Arg(42)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [tileSize, f] : figures) {
        std::printf("figure highlight one group (%zu cells) ms, tile size %d: %.2f (goal at most 16)\n",
                    f.groupCells, tileSize, f.highlight);
        std::printf("figure step to the next cell ms, tile size %d: %.2f (goal at most 16)\n", tileSize,
                    f.step);
        std::printf(
            "figure switch the problem view on (%zu cells) ms, tile size %d: %.2f (goal at most 16)\n",
            f.problemCells, tileSize, f.problems);
        std::printf("figure median highlight one group ms, tile size %d: %.2f\n", tileSize,
                    Median(f.highlightTimes));
        std::printf("figure median step to the next cell ms, tile size %d: %.2f\n", tileSize,
                    Median(f.stepTimes));
        std::printf("figure median switch the problem view on ms, tile size %d: %.2f\n", tileSize,
                    Median(f.problemTimes));
        std::printf("ratio highlight / plain redraw of the view, tile size %d: %.2f\n", tileSize,
                    f.highlight / f.plain);
    }
    benchmark::Shutdown();
    return 0;
}
