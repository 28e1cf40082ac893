/*
 * Writes a set of sample files into a folder: a texture archive, three islands and a bitmap to
 * import. WriteDemoWorkspace fills in plans, has them turned into bytes by BuildArchive,
 * BuildIsland and BuildBitmap, and stores the results with WriteBytes. Ramp and Rainbow supply
 * colours, Pixels supplies palette indices, and DemoIsland lays out the ground before Settle
 * populates it, because Settle derives its ranges from the island's width. The noise generators
 * start from fixed seeds, so an added or removed draw shifts the values that follow it.
 */
#include "demo_workspace.h"

#include "bitmap_file_writer.h"
#include "game_file_writer.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace Tools {

namespace {

uint8_t Clamp(double v) {
    // Limits the value before rounding, so the cast cannot wrap: 300 gives 255 and -4 gives 0.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// A palette running from dark to light through one hue, with a touch of a second.
PalettePlan Ramp(uint16_t id, double r, double g, double b, double r2, double g2, double b2) {
    PalettePlan palette;
    palette.id = id;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        // Brightness climbs from a quarter to full while the hue blends from the first colour to
        // the second. In the water palette blue starts at 255 * 0.25 * 0.6, rounded to 38, and
        // ends at 255.
        const double light = 0.25 + 0.75 * t;
        palette.rawColours[static_cast<std::size_t>(i)] = RawColour(
            Clamp(255 * light * ((1 - t) * r + t * r2)), Clamp(255 * light * ((1 - t) * g + t * g2)),
            Clamp(255 * light * ((1 - t) * b + t * b2)));
    }
    return palette;
}

// A rainbow: the hue turns once around the circle over the 256 entries.
PalettePlan Rainbow(uint16_t id, double shift) {
    PalettePlan palette;
    palette.id = id;
    for (int i = 0; i < 256; ++i) {
        // h runs from 0 to just below 6; its whole part picks one of six sectors and x is the
        // channel that rises or falls within it. Entry 64 without shift has h = 1.5 and x = 0.5,
        // which makes red 128, green 255 and blue 0.
        const double h = std::fmod(i / 256.0 + shift, 1.0) * 6.0;
        const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
        double r = 0, g = 0, b = 0;
        switch (static_cast<int>(h)) {
        case 0:
            r = 1;
            g = x;
            break;
        case 1:
            r = x;
            g = 1;
            break;
        case 2:
            g = 1;
            b = x;
            break;
        case 3:
            g = x;
            b = 1;
            break;
        case 4:
            r = x;
            b = 1;
            break;
        // Sector 5, where blue fades out and leads back to the pure red of entry 0.
        default:
            r = 1;
            b = x;
            break;
        }
        palette.rawColours[static_cast<std::size_t>(i)] =
            RawColour(Clamp(255 * r), Clamp(255 * g), Clamp(255 * b));
    }
    return palette;
}

Bytes Pixels(int kind, uint32_t seed) {
    Bytes pixels(65536);
    Noise noise(seed);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            double v = 0;
            switch (kind) {
            case 0: // grass: noise over a soft slope
                v = 90 + 60 * std::sin(row / 19.0) * std::cos(column / 23.0) +
                    static_cast<double>(noise.Next() % 70);
                break;
            case 1: // sand: ripples
                v = 140 + 50 * std::sin((row + 0.3 * column) / 7.0) + static_cast<double>(noise.Next() % 40);
                break;
            case 2: // water: waves
                v = 120 + 70 * std::sin(column / 11.0 + 2 * std::sin(row / 17.0)) +
                    static_cast<double>(noise.Next() % 25);
                break;
            case 3: // stone: blocks with joints
                // Joints are two pixels wide and repeat every 32. Every second course is shifted
                // by half a block: in row 40 the upright joints lie at columns 16 and 17 instead
                // of 0 and 1.
                v = ((row % 32) < 2 || ((column + (row / 32 % 2) * 16) % 32) < 2)
                        ? 30
                        : 150 + static_cast<double>(noise.Next() % 80);
                break;
            default: { // flowers: rings around the centre, the rainbow palette shows them
                const double dx = column - 128.0;
                const double dy = row - 128.0;
                v = std::fmod(std::sqrt(dx * dx + dy * dy) * 3.0 + std::atan2(dy, dx) * 40.0, 256.0);
                // fmod keeps the sign, and the angle is negative above the centre. Row 118, column
                // 128 gives 30 - 62.8 = -32.8, which becomes 223; without this step Clamp would
                // flatten such pixels to 0.
                if (v < 0) {
                    v += 256;
                }
                break;
            }
            }
            pixels[static_cast<std::size_t>(row * 256 + column)] = Clamp(v);
        }
    }
    return pixels;
}

// oldSand: the sand ring uses texture 0x33, which archive version 2 moves to 0x32.
// clearedCorners: the four corner tiles hold the value 0xCDCD, which version 2 clears.
IslandPlan DemoIsland(uint16_t width, uint8_t climate, uint32_t seed, bool oldSand = false,
                      bool clearedCorners = false) {
    IslandPlan island;
    island.width = width;
    island.secondSize = width;
    island.climate = climate;
    Noise noise(seed);
    const uint8_t textures[] = {0x05, 0x0A, 0x10, 0x20, 0x2C};
    const double centre = (width - 1) / 2.0;
    // One GFXID block per 16 rows; water at the edge, sand, then grass and stone inland.
    for (uint16_t y0 = 0; y0 < width; y0 += 16) {
        TileBlock block;
        block.x0 = 0;
        block.y0 = y0;
        // The block stores its row width in one byte, so on an island wider than 255 the columns
        // beyond that get no tiles.
        block.rowWidth = static_cast<uint8_t>(width > 255 ? 255 : width);
        for (uint16_t y = y0; y < y0 + 16 && y < width; ++y) {
            for (uint16_t x = 0; x < block.rowWidth; ++x) {
                // Distance from the centre in units of half the width: about 1 at the middle of an
                // edge and nearly 1.4 in a corner, so corners are water.
                const double d = std::hypot(x - centre, y - centre) / (width / 2.0);
                // The tests run from the outside in and the first match wins. Noise is drawn here
                // only for tiles that reach the grass and stone mix, so moving a threshold also
                // alters the later tiles.
                const uint8_t texture = d > 0.9                   ? textures[2]
                                        : d > 0.75                ? (oldSand ? uint8_t{0x33} : textures[1])
                                        : d < 0.2                 ? textures[4]
                                        : (noise.Next() % 5 == 0) ? textures[3]
                                                                  : textures[0];
                block.tileIds.push_back(TileId(texture, static_cast<int>(noise.Next() % 6),
                                               static_cast<int>(noise.Next() % 6),
                                               static_cast<int>(noise.Next() % 4)));
            }
        }
        if (clearedCorners) {
            // Corners are found from the block's ends: with width 32 a block has 512 tiles, so the
            // last row's corners are tiles 511 and 480.
            const std::size_t last = block.tileIds.size() - 1;
            if (y0 == 0) {
                block.tileIds[0] = 0xCDCD;
                block.tileIds[block.rowWidth - 1u] = 0xCDCD;
            }
            // True only for the block that reaches the last row; on an island of at most 16 rows
            // that is also the first block.
            if (y0 + 16 >= width) {
                block.tileIds[last] = 0xCDCD;
                block.tileIds[last - (block.rowWidth - 1u)] = 0xCDCD;
            }
        }
        island.tiles.push_back(block);
    }
    HeightBlock heights;
    heights.rowWidth = static_cast<uint8_t>(width > 255 ? 255 : width);
    Bytes fertility;
    for (uint16_t y = 0; y < width; ++y) {
        for (uint16_t x = 0; x < width; ++x) {
            const double d = std::hypot(x - centre, y - centre) / (width / 2.0);
            // Water is flat at 0; land rises towards the centre, for example to between 100 and
            // 119 at d = 0.5.
            const double h = d > 0.9 ? 0 : 200 * (1 - d) + static_cast<double>(noise.Next() % 20);
            // Heights follow the capped row width, whereas fertility gets a value for every tile
            // of the full square.
            if (x < heights.rowWidth) {
                heights.heights.push_back(Clamp(h));
            }
            fertility.push_back(static_cast<uint8_t>(d > 0.85 ? 0 : (noise.Next() % 11)));
        }
    }
    island.heights.push_back(heights);
    island.fertility = fertility;
    return island;
}

// Mines, deposits, crops, animals and, when `cityNames` is not empty, buildings and
// the cities of two players (their names alternate between the players).
void Settle(IslandPlan& island, uint32_t seed, const std::vector<std::string>& cityNames) {
    Noise noise(seed);
    const uint16_t width = island.width;
    // Rounds up to whole stretches of 32 tiles, so widths 32, 64 and 96 give 1, 4 and 9 terrain
    // blocks.
    const uint16_t perSide = static_cast<uint16_t>((width + 31) / 32);
    SettlementPlan& plan = island.settlement;
    plan.terrainBlocks = perSide * perSide;
    // Keeps coordinates in the middle half of the island, away from the water at the edges: 16 to
    // 47 for width 64. The width must be at least 2, or the remainder divides by zero.
    auto inland = [&] { return static_cast<uint16_t>(width / 4 + noise.Next() % (width / 2)); };
    std::vector<MiningSite> sites;
    for (int k = 0; k < 2 + static_cast<int>(width / 32); ++k) {
        sites.push_back(MiningSiteAt(inland(), inland(), static_cast<uint8_t>(k % 2)));
    }
    plan.miningSites = sites;
    const uint32_t types[] = {0x1860000, 0x1864000, 0x1868000, 0x1870000, 0x185C000, 0x1874000};
    std::vector<Deposit> deposits;
    for (int k = 0; k < 1 + static_cast<int>(width / 24); ++k) {
        // The seed picks the first type and the rest follow in turn. Seed 11 on width 64 gives
        // three deposits, with types 5, 0 and 1 of the array.
        const uint32_t type = types[(seed + static_cast<uint32_t>(k)) % 6];
        // The last value is set only for type 0x185C000, which in this demo occurs just once, as
        // the fifth deposit of the southern island.
        deposits.push_back(
            {type, static_cast<float>(inland()), static_cast<float>(inland()), type == 0x185C000});
    }
    plan.deposits = deposits;
    // \xC4 is one Windows-1252 byte, the form in which IslandText expects crop names; a UTF-8
    // literal would display as two wrong characters. An odd seed selects TABAKBAUM, an even one
    // KAKAOBAUM.
    plan.crops =
        std::vector<std::string>{"GETREIDE", "KR\xC4UTER", seed % 2 ? "TABAKBAUM" : "KAKAOBAUM", "KARTOFFEL"};
    plan.discover = seed;
    plan.volk = true;
    plan.animals = 3 + seed % 5;
    // Without cities the island keeps its mines, deposits, crops and animals, while the Kontor,
    // building and player fields stay as the plan had them.
    if (cityNames.empty()) {
        return;
    }
    island.kontorFlag = 1;
    plan.kontorId = static_cast<uint16_t>(seed);
    plan.buildingChunks = {12 + seed % 7, 5, 9};
    // Both players must exist before the loop indexes them by k % 2. Of three cities the first and
    // third go to player 0 and the second to player 1.
    plan.players.resize(2);
    for (std::size_t k = 0; k < cityNames.size(); ++k) {
        CityPlan city;
        city.name = cityNames[k];
        city.x = inland();
        city.y = inland();
        city.size = 200 + noise.Next() % 2000;
        // The variants cycle by threes, so every third city has layoutA off, together with two
        // leading zeros.
        city.layoutA = k % 3 != 2;
        city.leadingZeros = static_cast<int>(k % 3);
        plan.players[k % 2].cities.push_back(city);
    }
}

} // namespace

void WriteDemoWorkspace(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    fs::create_directories(root / "GFXImages");

    ArchivePlan archive;
    archive.palettes.push_back(Ramp(1, 0.1, 0.6, 0.1, 0.5, 0.9, 0.2));    // grass
    archive.palettes.push_back(Ramp(2, 0.8, 0.6, 0.3, 1.0, 0.95, 0.7));   // sand
    archive.palettes.push_back(Ramp(3, 0.0, 0.2, 0.6, 0.4, 0.8, 1.0));    // water
    archive.palettes.push_back(Ramp(4, 0.4, 0.4, 0.45, 0.85, 0.85, 0.8)); // stone
    archive.palettes.push_back(Rainbow(5, 0.0));                          // flowers
    for (uint16_t id = 6; id <= 40; ++id) {
        if (id % 3 == 0) {
            archive.palettes.push_back(Rainbow(id, id / 40.0));
        } else {
            // Multiplying and taking the remainder scatters the colours of neighbouring IDs: ID 7
            // gives a = 0.59 and b = 0.27.
            const double a = (id * 37 % 100) / 100.0;
            const double b = (id * 61 % 100) / 100.0;
            archive.palettes.push_back(Ramp(id, a, 1 - a, b, 1 - b, a, 0.5));
        }
    }
    archive.textures.push_back({0x05, 1, Pixels(0, 1), "Wiese01.bmp", {}});
    archive.textures.push_back({0x0A, 2, Pixels(1, 2), "Sand01.bmp", {}});
    archive.textures.push_back({0x10, 3, Pixels(2, 3), "Meer01.bmp", {}});
    archive.textures.push_back({0x20, 4, Pixels(3, 4), "Stein01.bmp", {}});
    // The name holds the single byte 0xFC, which is not valid UTF-8 here, so ToDisplayText takes
    // it as Windows-1252.
    archive.textures.push_back({0x2C, 5, Pixels(4, 5), "Bl\xFCmchen.bmp", {}});
    // The sand-meadow pair that version 2 merges, and the two IDs it sets aside.
    archive.textures.push_back({0x32, 2, Pixels(1, 7), "Sand-WieseSued.bmp", {}});
    archive.textures.push_back({0x33, 2, Pixels(1, 7), "Sand-WieseSued01.bmp", {}});
    archive.textures.push_back({0x75, 4, Pixels(3, 8), "Dummy01.bmp", {}});
    archive.textures.push_back({0x76, 4, Pixels(3, 8), "Dummy01.bmp", {}});
    // Palette 39 is one of the rainbows, since 39 is divisible by 3; this texture and its palette
    // both appear in the user lists below.
    archive.textures.push_back({0x12C, 39, Pixels(4, 6), "Regenbogen.bmp", {}});
    // A version other than 0 makes ApplyOwnerNames read the user entries instead of giving every
    // record the system owner.
    archive.version = 1;
    archive.userPalettes = {{36, "Demo Modder"}, {37, "Demo Modder"}, {39, "Demo Modder"}};
    archive.userTextures = {{0x12C, "Demo Modder"}};
    WriteBytes((root / "Felder.tex").string(), BuildArchive(archive).bytes);

    IslandPlan north = DemoIsland(64, 2, 11);
    Settle(north, 11, {"Nordhafen", "Eisberg", "Fjordstadt"});
    IslandPlan south = DemoIsland(96, 4, 12, /*oldSand=*/true);
    Settle(south, 12, {"Palmenbucht", "Sonnenhof", "M\xFChlental", "Kap Sued", "Lagune"});
    IslandPlan small = DemoIsland(32, 0, 13, false, /*clearedCorners=*/true);
    Settle(small, 13, {});
    WriteBytes((root / "Islands" / "Nord" / "Nordinsel.scp").string(), BuildIsland(north));
    WriteBytes((root / "Islands" / "Sued" / "Suedinsel.scp").string(), BuildIsland(south));
    WriteBytes((root / "Islands" / "Klein.scp").string(), BuildIsland(small));
    // A bitmap to try the import on, as an image editor writes it: a 124-byte header and
    // a table of 200 colours.
    BitmapPlan bitmap;
    bitmap.infoHeaderSize = 124;
    bitmap.coloursUsed = 200;
    const PalettePlan autumn = Ramp(0, 0.5, 0.15, 0.05, 1.0, 0.8, 0.2);
    for (int i = 0; i < 200; ++i) {
        // Spreads 200 entries over the whole ramp: entry 0 takes colour 0, entry 100 colour 128
        // and entry 199 colour 255.
        bitmap.colours.push_back(autumn.rawColours[static_cast<std::size_t>(i * 255 / 199)]);
    }
    bitmap.pixels = Pixels(4, 9);
    for (uint8_t& p : bitmap.pixels) {
        // Scales indices into the table of 200 colours, 255 becoming 199 and 128 becoming 99;
        // otherwise pixels could point past its end. The product is computed as int, so it does
        // not wrap.
        p = static_cast<uint8_t>(p * 199 / 255);
    }
    WriteBytes((root / "NeueTextur.bmp").string(), BuildBitmap(bitmap));
}

} // namespace Tools
