// The three scans of an island's GFXID chunks (texture counts and layers, palette use,
// upgrade check) over one table of files: tags among the tiles at both byte parities,
// a last chunk whose header holds another tag, and hostile files. Then all three
// against the step-by-step scans on random files with tags planted among the tiles,
// the texture scan both chunk by chunk and by counting the claims on each tile.
#include "islandviews/palette_use.h"
#include "islandviews/texture_scan.h"
#include "tests/common/gfxid_reference.h"

#include "inselstuff/island_file.h"
#include "texarchive/archive_upgrade.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using GfxidReference::Bytes;
using GfxidReference::Counts;
using Tools::TileId;

constexpr int Cleared = GfxidReference::ClearedLine;
constexpr int Moved = GfxidReference::MovedLine;

// Texture g is drawn with palette g, so "uses palette p" means "has a tile of texture p".
IslandViews::TexturePaletteTableType PaletteOfEachTexture() {
    IslandViews::TexturePaletteTableType table{};
    for (std::size_t g = 0; g < 256; ++g) {
        table[g] = static_cast<uint16_t>(g);
    }
    return table;
}

// An island whose only GFXID chunk is one row of the given tiles.
Bytes OneRowIsland(const std::vector<uint16_t>& ids) {
    Tools::IslandPlan plan;
    plan.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), ids}};
    return Tools::BuildIsland(plan);
}

// The bytes of an island without tiles, up to where its GFXID chunks would begin.
Bytes IslandHeader() {
    Tools::IslandPlan plan;
    plan.trailingBytes = 0;
    return Tools::BuildIsland(plan);
}

// A chunk of one tile whose name field holds a second tag 5 bytes in. As the last 24
// bytes of a file the second tag lies where the scans never look for chunks.
Bytes ChunkWithATagInItsHeader(uint16_t tile) {
    Bytes chunk = {'G', 'F', 'X', 'I', 'D', 'G', 'F', 'X', 'I', 'D', 0, 0};
    Tools::PutDWord(chunk, 8);
    const Bytes rest = {0, 0, 0, 0, 1, 0, static_cast<uint8_t>(tile), static_cast<uint8_t>(tile >> 8)};
    chunk.insert(chunk.end(), rest.begin(), rest.end());
    return chunk;
}

Bytes LastChunkWithATagInItsHeader(uint16_t tile) {
    Bytes file = IslandHeader();
    const Bytes chunk = ChunkWithATagInItsHeader(tile);
    file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// What the program's three scans say about a file.
struct Scans {
    std::unique_ptr<TexGlobals::State> counted = std::make_unique<TexGlobals::State>(); // without display
    std::unique_ptr<TexGlobals::State> shown = std::make_unique<TexGlobals::State>();   // with the layers
    std::unique_ptr<TexGlobals::State> layered = std::make_unique<TexGlobals::State>(); // the layers alone
    IslandViews::TextureScanResult countedResult;
    IslandViews::TextureScanResult shownResult;
    IslandViews::IslandScanBuffer paletteBuffer;
    std::vector<int> upgradeLines;
    Bytes upgradeCopy;

    bool UsesPalette(int palette) const {
        static const IslandViews::TexturePaletteTableType table = PaletteOfEachTexture();
        return IslandViews::ScanBufferUsesPalette(paletteBuffer, palette, table);
    }
};

Scans RunScans(const Bytes& file,
               IslandViews::TileClaimMethod method = IslandViews::TileClaimMethod::Automatic) {
    Scans out;
    InselStuff::LoadIslandBytes(*out.counted, file.data(), file.size());
    out.countedResult = IslandViews::ProcessBodenTiles(*out.counted, false, method);
    InselStuff::LoadIslandBytes(*out.shown, file.data(), file.size());
    out.shownResult = IslandViews::ProcessBodenTiles(*out.shown, true, method);
    InselStuff::LoadIslandBytes(*out.layered, file.data(), file.size());
    IslandViews::StoreTileLayers(*out.layered);

    IslandViews::CopyIntoScanBuffer(out.paletteBuffer, file.data(), file.size());

    TexGlobals::ChunkBuffer copy;
    copy.SetCapacity(file.size() + 1);
    std::copy(file.begin(), file.end(), copy.Data());
    for (const TexArchive::UpgradeFinding finding :
         TexArchive::CheckIslandCopyForUpgrade(copy, static_cast<int32_t>(file.size()))) {
        out.upgradeLines.push_back(finding == TexArchive::UpgradeFinding::Moved ? GfxidReference::MovedLine
                                                                                : GfxidReference::ClearedLine);
    }
    out.upgradeCopy.assign(copy.Data(), copy.Data() + file.size());
    return out;
}

// The texture scan gives exactly what the step-by-step one gives: counts, highest group,
// problem groups and every layer cell.
void ExpectSameTextureScan(const Scans& got, const Bytes& file) {
    const GfxidReference::TextureScan counted = GfxidReference::ScanTextures(file, false);
    const GfxidReference::TextureScan shown = GfxidReference::ScanTextures(file, true);
    for (std::size_t g = 0; g < 256; ++g) {
        ASSERT_EQ(got.counted->TextureUseCounts[g], counted.counts[g]) << "group " << g;
        ASSERT_EQ(got.shown->TextureUseCounts[g], shown.counts[g]) << "group " << g << " (shown)";
    }
    EXPECT_EQ(got.countedResult.maxGroup, counted.maxGroup);
    EXPECT_EQ(got.countedResult.usesProblemGroup, counted.problemGroup);
    EXPECT_EQ(got.shownResult.maxGroup, shown.maxGroup);
    EXPECT_FALSE(got.shownResult.usesProblemGroup);
    // The layers of the scan that counts and of the one that only stores.
    for (const TexGlobals::State* state : {got.shown.get(), got.layered.get()}) {
        const TexGlobals::IslandGrid& grid = *state->IslandGrid;
        const char* which = state == got.shown.get() ? "shown" : "layers alone";
        for (int r = 0; r < GfxidReference::LayerSide; ++r) {
            for (int c = 0; c < GfxidReference::LayerSide; ++c) {
                const auto cell = static_cast<std::size_t>(r * GfxidReference::LayerSide + c);
                ASSERT_EQ(grid.TileTexture[r][c], shown.texture[cell])
                    << which << ", cell " << r << ", " << c;
                ASSERT_EQ(grid.TileRotation[r][c], shown.rotation[cell])
                    << which << ", cell " << r << ", " << c;
            }
        }
    }
}

// The palette scan and the upgrade check are exact on every file, however its chunks
// overlap.
void ExpectSamePaletteUseAndUpgrade(const Scans& got, const Bytes& file) {
    static const IslandViews::TexturePaletteTableType table = PaletteOfEachTexture();
    for (int palette = 0; palette < 256; ++palette) {
        ASSERT_EQ(got.UsesPalette(palette), GfxidReference::UsesPalette(file, palette, table))
            << "palette " << palette;
    }
    const GfxidReference::UpgradeCheck upgrade = GfxidReference::CheckUpgrade(file);
    EXPECT_EQ(got.upgradeLines, upgrade.lines);
    // Once both findings are in, the check stops changing its copy.
    if (upgrade.lines.size() < 2) {
        EXPECT_TRUE(got.upgradeCopy == upgrade.copy) << "the private copy differs";
    }
}

struct Cell {
    int row;
    int column;
    uint16_t texture;
    uint8_t rotation;
};

struct Row {
    std::string what;
    Bytes file;
    std::vector<std::pair<int, Counts>> counts; // tiles of some groups
    bool problemIsland = false;
    std::vector<Cell> cells;
    std::vector<int> used;   // palettes (= textures) the island uses
    std::vector<int> unused; // and some it does not
    std::vector<int> upgrade;
    std::vector<std::pair<int, uint32_t>> kindless = {}; // tiles of some groups counted without a kind
};

std::vector<Row> Table() {
    std::vector<Row> rows;
    // 00 47 46 58 49 44 at an odd offset: a chunk of its own, whose length field (zeros)
    // claims no tiles.
    rows.push_back(
        {"a tag among the tiles at an odd offset",
         OneRowIsland({0x0504, 0x4700, 0x5846, 0x4449, 0x0504, 0x0504, 0x0504, 0, 0, 0}),
         {{0x05, {4, 4, 0, 0, 0}},
          {0x47, {1, 1, 0, 0, 0}},
          {0x58, {1, 1, 0, 0, 0}},
          {0x44, {1, 1, 0, 0, 0}},
          {0x00, {3, 3, 0, 0, 0}}},
         false,
         {{0, 0, 0x0504, 0}, {0, 2, 0x5844, 2}, {0, 3, 0x4448, 1}, {0, 6, 0x0504, 0}, {0, 9, 0, 0}},
         {0x05, 0x47, 0x58, 0x44, 0x00},
         {0x33, 0x0A},
         {}});
    // The same tag with a group-0x33 tile behind it; the made-up chunk's header (in the
    // tiles behind) puts two tiles of its own, 0x3704 and 0x2108, at row 1, columns 5 and 6.
    rows.push_back({"a tag at an odd offset whose chunk claims two odd tiles",
                    OneRowIsland({0x0504, 0x4700, 0x5846, 0x4449, 0x3300, 0x0504, 0x0504, 0x0A00, 0x0000,
                                  0x0500, 0x0100, 0x0200, 0x0400, 0x0837, 0x0021, 0x0504}),
                    {{0x05, {5, 5, 0, 0, 0}},
                     {0x33, {1, 1, 0, 0, 0}},
                     {0x37, {1, 1, 0, 0, 0}},
                     {0x21, {1, 1, 0, 0, 0}},
                     {0x00, {2, 2, 0, 0, 0}}},
                    true,
                    {{0, 4, 0x3300, 0}, {0, 13, 0x0834, 3}, {1, 5, 0x3704, 0}, {1, 6, 0x2108, 0}},
                    {0x33, 0x37, 0x21},
                    {0x36},
                    {Moved}});
    // 47 46 58 49 44 at an even offset; its chunk claims two tiles that the outer chunk
    // holds too (0x3600, 0xCDCD), so they count twice, and puts them at (2, 3) and (3, 3).
    rows.push_back({"a tag among the tiles at an even offset",
                    OneRowIsland({0x0504, 0x4647, 0x4958, 0x0044, 0x0504, 0x0504, 0x0504, 0x000A, 0x0000,
                                  0x0003, 0x0002, 0x0001, 0x3600, 0xCDCD, 0x0504, 0x0000}),
                    {{0x05, {5, 5, 0, 0, 0}},
                     {0x36, {2, 2, 0, 0, 0}},
                     {0xA0, {2, 2, 0, 0, 0}},
                     {0x49, {1, 1, 0, 0, 0}},
                     {0x00, {7, 7, 0, 0, 0}}},
                    true,
                    {{0, 12, 0x3600, 0}, {0, 13, 0, 0}, {2, 3, 0x3600, 0}, {3, 3, 0, 0}},
                    {0x36, 0x46, 0x49, 0xCD},
                    {0xA0, 0x35},
                    {Moved, Cleared}});
    rows.push_back({"the last chunk's tile in the last two bytes, a tag in its header",
                    LastChunkWithATagInItsHeader(0x3304),
                    {{0x33, {1, 1, 0, 0, 0}}},
                    true,
                    {{0, 0, 0x3304, 0}},
                    {0x33},
                    {0x00},
                    {Moved}});
    {
        // One chunk claiming the rest of the file, behind an ordinary island.
        Bytes file = OneRowIsland({TileId(0x21, 0, 0), 0xCDCD, TileId(0x74, 3, 3, 1)});
        const std::size_t length = IslandHeader().size() + 12;
        EXPECT_EQ(file[length], 6 + 2 * 3) << "the length field of the island's chunk";
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(length), 3, 0xFF);
        file[length + 3] = 0x7F;
        rows.push_back({"a chunk claiming the rest of the file",
                        file,
                        {},
                        true,
                        {},
                        {0x21, 0x74, 0xCD},
                        {0xEE},
                        {Cleared, Moved}});
    }
    {
        // Chunks 22 bytes apart, each claiming every tile to the end; a group-0x74 tile last.
        Bytes file;
        const Bytes chunk = Tools::MakeChunkWithLength("GFXID", 0x7FFFFFFFu, Bytes(6, 0));
        for (int k = 0; k < 400; ++k) {
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
        file.resize(file.size() + 21, 0);
        file[file.size() - 2] = 0x74;
        rows.push_back(
            {"400 chunks 22 bytes apart claiming the rest", file, {}, true, {}, {0x74}, {0x33}, {Moved}});
    }
    {
        // 100,000 chunks of one tile 0x2121, each claiming the rest of the file; one tile
        // half way is 0x3300, the last one 0xCDCD.
        Bytes file;
        const Bytes chunk = Tools::MakeChunkWithLength("GFXID", 0x7FFFFFFFu, {0, 0, 0, 0, 4, 0, 0x21, 0x21});
        for (int k = 0; k < 100000; ++k) {
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
        file[50000 * chunk.size() + 23] = 0x33;
        file[file.size() - 2] = 0xCD;
        file[file.size() - 1] = 0xCD;
        rows.push_back({"100000 chunks claiming the rest",
                        file,
                        // The tile 0x3321 of chunk 50,000 counts for it and every chunk before;
                        // 0x7FFF in each header but the first for every chunk before it, as
                        // many times as a 32-bit counter wraps to (4,999,950,000 - 2^32).
                        {{0x33, {50001, 50001, 0, 0, 0}}, {0x7F, {704982704, 704982704, 0, 0, 0}}},
                        true,
                        {},
                        {0x21, 0x33, 0xCD},
                        {0x99},
                        {Moved, Cleared},
                        {{0x21, 0}, {0x7F, 0}}});
    }
    {
        // 1 MiB of tags back to back, each claiming the rest (its length field is "XIDG");
        // the last tile is 0xCDCD.
        Bytes file;
        while (file.size() < (1u << 20)) {
            file.insert(file.end(), {'G', 'F', 'X', 'I', 'D'});
        }
        file.insert(file.end(), {0xCD, 0xCD});
        rows.push_back({"1 MiB of tags back to back",
                        file,
                        {},
                        false,
                        {},
                        {0x46, 0x58, 0x49, 0x44, 0x47, 0xCD},
                        {0x33, 0xA0},
                        {Cleared},
                        // Every chunk's first tile is "XI" (0x4958), which has no kind: the
                        // first chunk has none to carry in, every later one carries the
                        // kind 1 of the tile its chunk before ended with.
                        {{0x49, 1}, {0x46, 0}, {0x58, 0}, {0x44, 0}, {0x47, 0}, {0xA0, 0}}});
    }
    return rows;
}

// Tile counts per group where every chunk claims the rest of the file: a tile counts once
// for every chunk whose tiles start at or before it at its byte parity.
std::array<uint64_t, 256> ClaimsPerGroupWhenEveryChunkClaimsTheRest(const Bytes& file) {
    const auto size = static_cast<int64_t>(file.size());
    std::vector<int64_t> startsAt(file.size() + 1, 0);
    GfxidReference::Walk(file, 5, size, [&](int64_t p) {
        EXPECT_EQ(GfxidReference::TileCount(file, p), (size - p - 22) / 2) << "the chunk at " << p;
        ++startsAt[static_cast<std::size_t>(p + 22)];
        return true;
    });
    std::array<uint64_t, 256> perGroup{};
    std::array<int64_t, 2> started{};
    for (int64_t t = 0; t + 1 < size; ++t) {
        int64_t& claims = started[static_cast<std::size_t>(t % 2)];
        claims += startsAt[static_cast<std::size_t>(t)];
        const int id = std::min(GfxidReference::WordAt(file, t), 0xA000);
        perGroup[static_cast<std::size_t>(id / 256)] += static_cast<uint64_t>(claims);
    }
    return perGroup;
}

TEST(GfxidScans, OneTableOverTheThreeScans) {
    for (const Row& row : Table()) {
        SCOPED_TRACE(row.what);
        const Scans got = RunScans(row.file);
        for (const auto& [group, counts] : row.counts) {
            EXPECT_EQ(got.counted->TextureUseCounts[static_cast<std::size_t>(group)], counts)
                << "group " << group;
        }
        for (const auto& [group, tiles] : row.kindless) {
            const Counts& counts = got.counted->TextureUseCounts[static_cast<std::size_t>(group)];
            EXPECT_EQ(counts[0] - counts[1] - counts[2] - counts[3] - counts[4], tiles) << "group " << group;
        }
        EXPECT_EQ(got.countedResult.usesProblemGroup, row.problemIsland);
        for (const Cell& cell : row.cells) {
            EXPECT_EQ(got.shown->IslandGrid->TileTexture[cell.row][cell.column], cell.texture)
                << "cell " << cell.row << ", " << cell.column;
            EXPECT_EQ(got.shown->IslandGrid->TileRotation[cell.row][cell.column], cell.rotation)
                << "cell " << cell.row << ", " << cell.column;
        }
        for (const int palette : row.used) {
            EXPECT_TRUE(got.UsesPalette(palette)) << "palette " << palette;
        }
        for (const int palette : row.unused) {
            EXPECT_FALSE(got.UsesPalette(palette)) << "palette " << palette;
        }
        EXPECT_EQ(got.upgradeLines, row.upgrade);

        if (row.file.size() < 20000) {
            // Small enough for the step-by-step scans.
            ExpectSamePaletteUseAndUpgrade(got, row.file);
            ExpectSameTextureScan(got, row.file);
        } else {
            // The hostile files: every tile counts once for every chunk that claims it
            // (modulo 2^32, as the counters wrap).
            const std::array<uint64_t, 256> claims = ClaimsPerGroupWhenEveryChunkClaimsTheRest(row.file);
            for (std::size_t g = 0; g < 256; ++g) {
                EXPECT_EQ(got.counted->TextureUseCounts[g][0], static_cast<uint32_t>(claims[g]))
                    << "group " << g;
                EXPECT_EQ(got.shown->TextureUseCounts[g][0], static_cast<uint32_t>(claims[g]))
                    << "group " << g;
            }
        }
    }
}

// Writes tag, length field, x0, y0, row width and tiles over bytes from `at` on, as far
// as they reach.
void PlantChunk(Bytes& bytes, std::size_t at, uint32_t length, uint16_t x0, uint16_t y0, uint8_t rowWidth,
                std::mt19937& random) {
    Bytes header = {'G', 'F', 'X', 'I', 'D'};
    header.resize(12, 0);
    Tools::PutDWord(header, length);
    Tools::PutWord(header, x0);
    Tools::PutWord(header, y0);
    header.push_back(rowWidth);
    header.push_back(0);
    for (int t = 0; t < 4; ++t) {
        header.push_back(static_cast<uint8_t>(random() % 256));
    }
    for (std::size_t k = 0; k < header.size() && at + k < bytes.size(); ++k) {
        bytes[at + k] = header[k];
    }
}

// An island of a few GFXID blocks of random tiles, with chunks planted among the tiles at
// either parity: claiming nothing, a few tiles, the rest of the file or a negative count.
// `tangled` plants chunks close together that each claim the rest, so their claims
// come to many times the file's length and kinds are carried from chunk to chunk.
Bytes RandomIsland(std::mt19937& random, bool tangled) {
    const uint16_t special[] = {0xCDCD, 0x3304, 0x36A8, 0x3700, 0x7417,
                                0x9FFF, 0xA000, 0xFFFF, 0x05B8, 0x2C18};
    const auto tile = [&]() -> uint16_t {
        return random() % 4 == 0 ? special[random() % std::size(special)]
                                 : static_cast<uint16_t>(random() % 0xA000);
    };
    Tools::IslandPlan plan;
    plan.trailingBytes = random() % 24;
    const int blocks = 1 + static_cast<int>(random() % 4);
    for (int b = 0; b < blocks; ++b) {
        Tools::TileBlock block;
        // A tangled file needs room for many chunks.
        const int n = static_cast<int>(random() % 120) + (tangled && b == 0 ? 300 : 0);
        block.x0 = static_cast<uint16_t>(random() % 8 == 0 ? 395 + random() % 20 : random() % 300);
        block.y0 = static_cast<uint16_t>(random() % 8 == 0 ? 395 + random() % 20 : random() % 300);
        block.rowWidth = static_cast<uint8_t>(random() % 10 == 0 ? 0 : 1 + random() % 30);
        for (int t = 0; t < n; ++t) {
            block.tileIds.push_back(tile());
        }
        plan.tiles.push_back(std::move(block));
    }
    Bytes file = Tools::BuildIsland(plan);
    if (random() % 5 == 0) {
        const Bytes last = ChunkWithATagInItsHeader(tile());
        file.insert(file.end(), last.begin(), last.end());
    }
    // The tiles of the blocks lie behind the island header; plant among the bytes from there on.
    const std::size_t from = IslandHeader().size();
    if (tangled) {
        // Chunks 16 to 20 bytes apart (each keeps its tag and length field), every one
        // claiming the rest of the file.
        for (std::size_t at = from + random() % 16; at + 16 < file.size(); at += 16 + random() % 5) {
            PlantChunk(file, at, 0x7FFFFFFFu, static_cast<uint16_t>(random() % 420),
                       static_cast<uint16_t>(random() % 420), static_cast<uint8_t>(random() % 12), random);
        }
        return file;
    }
    const int planted = static_cast<int>(random() % 4);
    for (int k = 0; k < planted && file.size() > from + 1; ++k) {
        const std::size_t at = from + random() % (file.size() - from);
        const uint32_t lengths[] = {0, static_cast<uint32_t>(6 + 2 * (random() % 12)), 0x7FFFFFFFu,
                                    0xFFFFFFF0u, static_cast<uint32_t>(random())};
        PlantChunk(file, at, lengths[random() % std::size(lengths)], static_cast<uint16_t>(random() % 420),
                   static_cast<uint16_t>(random() % 420), static_cast<uint8_t>(random() % 12), random);
    }
    return file;
}

// An ordinary island of one GFXID chunk of its true length whose tiles spell the tag
// again and again, each spelling a chunk whose length field claims the rest of the file
// (or a random amount): at an even offset the tiles 4647 4958 xx44, at an odd one
// 47xx 5846 4449. The stray chunks overlap the true one and each other.
Bytes SpelledTagIsland(std::mt19937& random) {
    const int n = 400 + static_cast<int>(random() % 1200);
    std::vector<uint16_t> tiles(static_cast<std::size_t>(n));
    for (uint16_t& tile : tiles) {
        // Many tiles without a kind of their own (low byte 192 and up, or 24..31 within 32).
        tile = static_cast<uint16_t>(random() % 3 == 0 ? (random() % 0xA0) * 256 + 192 + random() % 64
                                                       : random() % 0xA000);
    }
    const int spellings = 2 + static_cast<int>(random() % 14);
    for (int k = 0; k < spellings; ++k) {
        const std::size_t at = random() % static_cast<std::size_t>(n - 12);
        const bool odd = random() % 2 == 0;
        const uint32_t length = random() % 4 != 0 ? 0x7FFFFFFFu : static_cast<uint32_t>(random() % 3000);
        // The tag, then a byte, then six zero bytes up to the length field.
        if (odd) {
            tiles[at] = static_cast<uint16_t>(0x4700 | (tiles[at] & 0xFF));
            tiles[at + 1] = 0x5846;
            tiles[at + 2] = 0x4449;
        } else {
            tiles[at] = 0x4647;
            tiles[at + 1] = 0x4958;
            tiles[at + 2] = static_cast<uint16_t>((tiles[at + 2] & 0xFF00) | 0x44);
        }
        // The length field 12 bytes behind the tag: tiles 6 and 7, or at an odd offset the
        // high byte of tile 6, tile 7 and the low byte of tile 8.
        if (odd) {
            tiles[at + 6] = static_cast<uint16_t>((tiles[at + 6] & 0x00FF) | ((length & 0xFF) << 8));
            tiles[at + 7] = static_cast<uint16_t>(length >> 8);
            tiles[at + 8] = static_cast<uint16_t>((tiles[at + 8] & 0xFF00) | (length >> 24));
        } else {
            tiles[at + 6] = static_cast<uint16_t>(length);
            tiles[at + 7] = static_cast<uint16_t>(length >> 16);
        }
    }
    Tools::IslandPlan plan;
    plan.trailingBytes = random() % 24;
    plan.tiles = {{static_cast<uint16_t>(random() % 300), static_cast<uint16_t>(random() % 300),
                   static_cast<uint8_t>(1 + random() % 40), tiles}};
    return Tools::BuildIsland(plan);
}

TEST(GfxidScans, AgreeWithTheStepByStepScansOnRandomIslands) {
    // Three kinds of file: a few chunks planted among the tiles, an island whose tiles
    // spell the tag many times, and chunks packed close together that each claim the rest.
    std::mt19937 random(20250611);
    int overlapping = 0;
    for (int round = 0; round < 360; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Bytes file = round % 3 == 1 ? SpelledTagIsland(random) : RandomIsland(random, round % 3 == 2);
        const Scans got = RunScans(file);
        ExpectSamePaletteUseAndUpgrade(got, file);
        ExpectSameTextureScan(got, file);
        // Both ways of counting the claims, whichever the scan chose.
        for (const auto method :
             {IslandViews::TileClaimMethod::ChunkByChunk, IslandViews::TileClaimMethod::ByClaimCounts}) {
            ExpectSameTextureScan(RunScans(file, method), file);
        }
        if (HasFatalFailure()) {
            return;
        }
        const auto length = static_cast<int64_t>(file.size());
        overlapping += GfxidReference::ScanTextures(file, false).tilesRead >
                               static_cast<uint64_t>(IslandViews::ChunkByChunkClaimLimit(length))
                           ? 1
                           : 0;
    }
    // Many files whose chunks claim far more tiles than the file holds.
    EXPECT_GT(overlapping, 60);
}

} // namespace
