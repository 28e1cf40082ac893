// The GFXID scan: counts per group and kind, the layers, the limits on what a chunk
// may claim, and the texture list rows.
#include "islandviews/texture_scan.h"

#include "inselstuff/island_file.h"
#include "tests/common/gfxid_reference.h"
#include "texglobals/texture_registry.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Counts = std::array<uint32_t, 5>;
using Tools::Bytes;
using Tools::TileId;

struct Scanned {
    std::unique_ptr<TexGlobals::State> state = std::make_unique<TexGlobals::State>();
    IslandViews::TextureScanResult result;
    TexGlobals::State& s() { return *state; }
};

Scanned Scan(const Bytes& bytes, bool showResults) {
    Scanned out;
    InselStuff::LoadIslandBytes(out.s(), bytes.data(), bytes.size());
    out.result = IslandViews::ProcessBodenTiles(out.s(), showResults);
    return out;
}

Tools::IslandPlan PlanWithTiles(std::vector<Tools::TileBlock> blocks) {
    Tools::IslandPlan plan;
    plan.tiles = std::move(blocks);
    return plan;
}

// A GFXID chunk with a free length field and the given tile words after the block header.
Bytes GfxChunk(uint32_t lengthField, std::vector<uint16_t> ids, uint16_t x0 = 0, uint16_t y0 = 0,
               uint8_t rowWidth = 4) {
    Bytes data;
    Tools::PutWord(data, x0);
    Tools::PutWord(data, y0);
    data.push_back(rowWidth);
    data.push_back(0);
    for (uint16_t id : ids) {
        Tools::PutWord(data, id);
    }
    return Tools::MakeChunkWithLength("GFXID", lengthField, data);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(TileKind, TwelveRangesAndNone) {
    struct Case {
        int b;
        int kind;
    };
    const Case cases[] = {{0, 1},   {11, 1},  {12, 3},  {23, 3},  {24, 0},  {31, 0},  {32, 1},
                          {76, 3},  {87, 3},  {88, 0},  {96, 2},  {107, 2}, {108, 4}, {119, 4},
                          {160, 2}, {171, 2}, {172, 4}, {183, 4}, {184, 0}, {192, 0}, {255, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(IslandViews::TileKind(static_cast<uint8_t>(c.b)), c.kind) << "b = " << c.b;
    }
}

TEST(ProcessBodenTiles, CountsPerGroupAndKind) {
    auto scanned =
        Scan(Tools::BuildIsland(PlanWithTiles({{0,
                                                0,
                                                4,
                                                {0x9FFF, 0xA000, 0xFFFF, 0x1A07, TileId(0x21, 3, 0),
                                                 TileId(0x21, 0, 3), TileId(0x21, 4, 4, 2)}}})),
             false);
    const auto& c = scanned.s().TextureUseCounts;
    // 0x9FFF: b = 0xFF has no kind and nothing before it has one, so it counts in the total alone.
    EXPECT_EQ(c[0x9F], (Counts{1, 0, 0, 0, 0}));
    // 0xA000 and 0xFFFF both become 0xA000: b = 0, kind 1.
    EXPECT_EQ(c[0xA0], (Counts{2, 2, 0, 0, 0}));
    EXPECT_EQ(c[0x1A], (Counts{1, 1, 0, 0, 0}));
    EXPECT_EQ(c[0x21], (Counts{3, 0, 1, 1, 1}));
    EXPECT_EQ(scanned.result.maxGroup, 0xA0);
    EXPECT_FALSE(scanned.result.usesProblemGroup);
}

TEST(ProcessBodenTiles, CountsAsTheTileByTileRuleOverManyChunks) {
    // Random tiles in chunks of 0 to 13 tiles (so the counting takes its four-at-a-time
    // steps and its single ones): IDs above 0x9FFF, low bytes without a kind (whose kind
    // comes from the tile before, across chunk ends too) and a first tile without one.
    // The scan must give what the plain rule gives tile by tile.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    Tools::IslandPlan plan;
    for (int b = 0; b < 300; ++b) {
        Tools::TileBlock block{0, 0, 4, {}};
        const uint32_t n = next() % 14;
        for (uint32_t t = 0; t < n; ++t) {
            const uint32_t pick = next();
            const uint16_t id = pick % 9 == 0 ? static_cast<uint16_t>(0xA000 + pick % 0x6000)
                                : pick % 5 == 0
                                    ? static_cast<uint16_t>((pick % 0xA0) << 8 | (184 + pick % 72))
                                    : static_cast<uint16_t>(pick % 0xA000);
            block.tileIds.push_back(id);
        }
        if (b == 0) {
            block.tileIds.insert(block.tileIds.begin(), 0x30FF);
        }
        plan.tiles.push_back(std::move(block));
    }
    const Bytes island = Tools::BuildIsland(plan);
    const GfxidReference::TextureScan expected = GfxidReference::ScanTextures(island, false);
    auto scanned = Scan(island, false);
    for (std::size_t g = 0; g < 256; ++g) {
        EXPECT_EQ(scanned.s().TextureUseCounts[g], expected.counts[g]) << "group " << g;
    }
    EXPECT_EQ(scanned.result.maxGroup, expected.maxGroup);
}

TEST(ProcessBodenTiles, TileWithoutKindTakesThePreviousKind) {
    // 0x3018 has b = 24 (tile row 6): it counts as the tile before it, kind 4.
    auto scanned = Scan(Tools::BuildIsland(PlanWithTiles({{0, 0, 2, {TileId(0x30, 4, 4), 0x3018}}})), false);
    EXPECT_EQ(scanned.s().TextureUseCounts[0x30], (Counts{2, 0, 0, 0, 2}));
}

TEST(ProcessBodenTiles, AddsToEarlierCounts) {
    const Bytes island = Tools::BuildIsland(PlanWithTiles({{0, 0, 1, {TileId(5, 0, 0)}}}));
    auto scanned = Scan(island, true);
    IslandViews::ProcessBodenTiles(scanned.s(), true);
    EXPECT_EQ(scanned.s().TextureUseCounts[5], (Counts{2, 2, 0, 0, 0}));
}

TEST(ProcessBodenTiles, LengthFieldGivesTileCount) {
    struct Case {
        uint32_t length;
        uint32_t tiles;
    };
    // L = 6 and 7 hold no tile, 8 one; a negative length none.
    const Case cases[] = {{6, 0},  {7, 0}, {8, 1},           {9, 1},
                          {10, 2}, {0, 0}, {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        Tools::IslandPlan plan;
        const Bytes bytes =
            Concat({Tools::BuildIsland(plan), GfxChunk(c.length, {0x0500, 0x0500, 0x0500}), Bytes(32, 0)});
        auto scanned = Scan(bytes, true);
        EXPECT_EQ(scanned.s().TextureUseCounts[5][0], c.tiles) << "L = " << c.length;
    }
}

TEST(ProcessBodenTiles, ClaimsBeyondTheFileCountOnlyTilesPresent) {
    // The length claims a billion tiles; only the three whose bytes are in the file count,
    // and the half tile at the very end does not.
    // The file ends inside the fourth tile.
    const Bytes bytes = Concat({GfxChunk(0x7FFFFFFF, {0x0500, 0x0500, 0x0500}, 0, 0, 3), Bytes{0x05}});
    auto scanned = Scan(bytes, true);
    EXPECT_EQ(scanned.s().TextureUseCounts[5][0], 3u);
    EXPECT_EQ(scanned.s().TextureUseCounts[0][0], 0u);
    EXPECT_EQ(scanned.s().IslandGrid->TileTexture[0][2], 0x0500);
}

TEST(ProcessBodenTiles, ChunksAtTheEndOfTheFile) {
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t group7;
    };
    const Bytes chunk = GfxChunk(8, {0x0700}); // 24 bytes, its one tile in the last two
    const Bytes claimsMore = GfxChunk(1000, {0x0700});
    const Case cases[] = {
        {"tile ends the file", Concat({Bytes(40, 0), chunk}), 1},
        {"tile's last byte cut", Concat({Bytes(40, 0), Bytes(chunk.begin(), chunk.end() - 1)}), 0},
        // The tag starts 20 bytes before the end: not read, whatever its length claims.
        {"tag in the last 20 bytes",
         Concat({Bytes(40, 0), Bytes(claimsMore.begin(), claimsMore.begin() + 20)}), 0},
    };
    for (const Case& c : cases) {
        auto scanned = Scan(c.bytes, false);
        EXPECT_EQ(scanned.s().TextureUseCounts[7][0], c.group7) << c.what;
        EXPECT_EQ(scanned.s().TextureUseCounts[0][0], 0u) << c.what;
    }
}

TEST(ProcessBodenTiles, StoresBlocksIntoTheLayers) {
    auto scanned = Scan(Tools::BuildIsland(PlanWithTiles({{10, 20, 2, {0x1A07, 40500, 40501, 0x2C15}},
                                                          {399, 400, 3, {0x0101, 0x0202, 0x0303}}})),
                        true);
    const auto& g = *scanned.s().IslandGrid;
    // Row from Y0 and the index div row width, column from X0 and the index mod row width.
    EXPECT_EQ(g.TileTexture[20][10], 0x1A04);
    EXPECT_EQ(g.TileRotation[20][10], 3);
    EXPECT_EQ(g.TileTexture[20][11], 40500);
    EXPECT_EQ(g.TileRotation[20][11], 0);
    EXPECT_EQ(g.TileTexture[21][10], 0); // 40501 is stored as 0
    EXPECT_EQ(g.TileTexture[21][11], 0x2C14);
    EXPECT_EQ(g.TileRotation[21][11], 1);
    // The second block runs off the layers at column 401: that cell is skipped.
    EXPECT_EQ(g.TileTexture[400][399], 0x0100);
    EXPECT_EQ(g.TileTexture[400][400], 0x0200);
    EXPECT_EQ(g.TileRotation[400][400], 2);
}

TEST(ProcessBodenTiles, WithoutDisplayLeavesLayersAlone) {
    auto scanned = Scan(Tools::BuildIsland(PlanWithTiles({{0, 0, 1, {0x1A07}}})), false);
    EXPECT_EQ(scanned.s().IslandGrid->TileTexture[0][0], 0);
    EXPECT_EQ(scanned.s().TextureUseCounts[0x1A][0], 1u);
}

TEST(ProcessBodenTiles, RowWidthZeroCountsButStoresNothing) {
    auto scanned = Scan(Tools::BuildIsland(PlanWithTiles({{0, 0, 0, {0x1A04, 0x1A04}}})), true);
    EXPECT_EQ(scanned.s().TextureUseCounts[0x1A][0], 2u);
    EXPECT_EQ(scanned.s().IslandGrid->TileTexture[0][0], 0);
}

TEST(ProcessBodenTiles, ProblemGroupsAreFlaggedOnlyWithoutDisplay) {
    for (int group : {0x33, 0x36, 0x37, 0x74}) {
        const Bytes island =
            Tools::BuildIsland(PlanWithTiles({{0, 0, 1, {TileId(static_cast<uint8_t>(group), 0, 0)}}}));
        EXPECT_TRUE(Scan(island, false).result.usesProblemGroup) << int(group);
        EXPECT_FALSE(Scan(island, true).result.usesProblemGroup) << int(group);
    }
    EXPECT_FALSE(Scan(Tools::BuildIsland(PlanWithTiles({{0, 0, 1, {TileId(0x35, 0, 0)}}})), false)
                     .result.usesProblemGroup);
}

TEST(ProblemGroupLine, PadsTheNameToFortyCharacters) {
    EXPECT_EQ(IslandViews::ProblemGroupLine("a.scp", "!"), "a.scp" + std::string(35, ' ') + "!");
    // The folder is not part of the name.
    EXPECT_EQ(IslandViews::ProblemGroupLine("Inseln/Nord/a.scp", "!"), "a.scp" + std::string(35, ' ') + "!");
    // Characters, not bytes: "ä" is two bytes.
    EXPECT_EQ(IslandViews::ProblemGroupLine("\xC3\xA4.scp", "!"),
              "\xC3\xA4.scp" + std::string(35, ' ') + "!");
    const std::string longName(45, 'n');
    EXPECT_EQ(IslandViews::ProblemGroupLine(longName, "!"), longName + "!");
}

TEST(TextureListRows, GroupZeroFoundAndMissing) {
    auto scanned =
        Scan(Tools::BuildIsland(PlanWithTiles({{0, 0, 3, {0x0000, 0x2100, 0x1A00, 0x1A04}}})), true);
    TexGlobals::State& s = scanned.s();
    // The registry holds texture 0x1A but not 0x21.
    auto texture = TexGlobals::NewTextureRecord();
    texture->ID = 0x1A;
    texture->Name = "Gras";
    s.TextureList.push_back(std::move(texture));

    const auto rows = IslandViews::TextureListRows(s, scanned.result.maxGroup);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].groupHex, "00");
    EXPECT_EQ(rows[0].name, "-");
    EXPECT_EQ(rows[0].status, TexGlobals::Message::GroupZero);
    EXPECT_EQ(rows[1].groupHex, "1A");
    EXPECT_EQ(rows[1].name, "Gras");
    EXPECT_TRUE(rows[1].inArchive);
    EXPECT_EQ(rows[1].status, TexGlobals::Message::GroupInArchive);
    EXPECT_EQ(rows[2].groupHex, "21");
    EXPECT_EQ(rows[2].name, "-");
    EXPECT_FALSE(rows[2].inArchive);
    EXPECT_EQ(rows[2].status, TexGlobals::Message::GroupNotInArchive);
}

} // namespace
