#pragma once
// The 400-island benchmark set (about 100 MB): islands of 240 to 340 tiles a side in 32 x 32
// tile blocks with a fertility layer, like the game's files, written to a temporary folder
// once per process and removed at exit. Every fourth island has one tile of a rare texture
// somewhere; about one island in three has patches of the textures identical to another one.
#include "islandviews/palette_use.h"
#include "tools/game_file_writer.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace BenchIslandSet {

namespace fs = std::filesystem;

constexpr int IslandCount = 400;
// Palette 41 belongs to texture 0x90 alone, which every fourth island uses somewhere.
constexpr int AskedPalette = 41;
constexpr uint8_t RareTexture = 0x90;

// Which texture covers a 4 x 4 patch of an island: islands are drawn in areas of one
// texture (water, sand, grass, ...), not tile by tile.
inline uint8_t PatchTexture(int island, int x, int y) {
    uint32_t h = static_cast<uint32_t>(island) * 2654435761u ^ static_cast<uint32_t>(x / 4) * 40503u ^
                 static_cast<uint32_t>(y / 4) * 2246822519u;
    h ^= h >> 15;
    h *= 2654435761u;
    return static_cast<uint8_t>(1 + (h >> 8) % 0x80);
}

// An island of 32 x 32 tile blocks with a fertility layer, like the game's files. Every
// fourth island has one tile of the rare texture somewhere; about one island in three
// has a patch of a texture that is identical to another one.
inline Tools::Bytes BenchIsland(int index) {
    Tools::Noise noise(static_cast<uint32_t>(index) * 7919u + 1u);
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

inline BenchIslands& Islands() {
    static BenchIslands islands;
    return islands;
}

} // namespace BenchIslandSet
