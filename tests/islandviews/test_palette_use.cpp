// Palette use: the tag search, the scan of one island and the run over a list.
#include "islandviews/palette_use.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using IslandViews::IslandScanBuffer;
using Tools::Bytes;

// Puts the bytes into a fresh buffer through the same copy function for each test, so nothing from
// an earlier case can be left in it.
IslandScanBuffer BufferOf(const Bytes& bytes) {
    IslandScanBuffer buffer;
    IslandViews::CopyIntoScanBuffer(buffer, bytes.data(), bytes.size());
    return buffer;
}

// GFXID data: x0, y0, row width, a spare byte, then the tile IDs.
Bytes TileData(std::vector<uint16_t> ids) {
    // All tiles form one row, so the row width is the number of IDs. It is stored in one byte,
    // which limits a block to 255 tiles.
    Bytes data = {0, 0, 0, 0, static_cast<uint8_t>(ids.size()), 0};
    for (uint16_t id : ids) {
        Tools::PutWord(data, id);
    }
    return data;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Palette 7 belongs to texture 0x2C, palette 0 to everything else.
IslandViews::TexturePaletteTableType Table() {
    // The braces set every entry to 0, so a texture without an entry of its own belongs to palette
    // 0.
    IslandViews::TexturePaletteTableType table{};
    table[0x2C] = 7;
    table[0x30] = 3;
    return table;
}

// Scans the island against the fixed table, so the tests differ only in the bytes and the palette
// asked for.
bool Uses(const Bytes& island, int palette) {
    return IslandViews::ScanBufferUsesPalette(BufferOf(island), palette, Table());
}

TEST(FindTagInScanBuffer, StopsAtTheTagOrAtTheLimit) {
    Bytes bytes(60, 0);
    const std::string text = "GFXIxGFXID";
    // The near miss GFXIx fills bytes 10 to 14, and the real tag starts at 15.
    std::copy(text.begin(), text.end(), bytes.begin() + 10);
    const IslandScanBuffer buffer = BufferOf(bytes);
    int32_t pos = 0;
    IslandViews::FindTagInScanBuffer(buffer, "GFXID", pos);
    EXPECT_EQ(pos, 15) << "a near miss is passed over";
    // One byte past the only tag, so the search has to run on to its limit, 60 - 20 = 40.
    pos = 16;
    IslandViews::FindTagInScanBuffer(buffer, "GFXID", pos);
    EXPECT_GE(pos, 60 - 20);

    // A tag that starts within the last 20 bytes is not found.
    Bytes late(60, 0);
    // Position 40 is the limit itself. The result is therefore the same as for a buffer without a
    // tag, and a caller has to compare pos with the limit to tell whether a tag was found.
    std::copy_n("GFXID", 5, late.begin() + 40);
    pos = 0;
    IslandViews::FindTagInScanBuffer(BufferOf(late), "GFXID", pos);
    EXPECT_EQ(pos, 40);
    // 39 is the last start below the limit, so here the search stops at a tag.
    std::copy_n("GFXID", 5, late.begin() + 39);
    pos = 0;
    IslandViews::FindTagInScanBuffer(BufferOf(late), "GFXID", pos);
    EXPECT_EQ(pos, 39);
    // A file shorter than the room of one chunk header finds nothing and keeps pos.
    pos = 0;
    // The limit is 10 - 20 = -10, below the start, so the search must not move at all.
    IslandViews::FindTagInScanBuffer(BufferOf(Bytes(10, 'G')), "GFXID", pos);
    EXPECT_EQ(pos, 0);
}

TEST(FindTagInScanBuffer, AgreesWithTheByteByByteSearch) {
    // Buffers made mostly of the tag's letters, so near misses of every kind and tags
    // across every alignment occur; every start position is tried.
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped. The
        // fixed seed makes a failing round repeatable.
        return seed >> 8;
    };
    // G is listed twice so that first letters, and with them false starts, come up more often.
    const std::string letters = "GGFXID\x01";
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 119, so buffers too short for any search occur too.
        Bytes bytes(next() % 120);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(letters[next() % letters.size()]);
        }
        const IslandScanBuffer buffer = BufferOf(bytes);
        const int32_t size = static_cast<int32_t>(bytes.size());
        // The end of the buffer is a start as well; there, as from size - 20 on, pos has to stay
        // where it is.
        for (int32_t start = 0; start <= size; ++start) {
            // The search as written: the first byte, then the rest, limited to S - 20.
            int32_t expected = start;
            // The size is signed on purpose: for fewer than 20 bytes the limit turns negative and
            // the loop ends at once, where an unsigned one would wrap to a huge value. The limit
            // also keeps the five-byte comparison inside the buffer.
            while (expected < size - 20) {
                if (bytes[static_cast<std::size_t>(expected)] == 'G' &&
                    std::equal(bytes.begin() + expected + 1, bytes.begin() + expected + 5, "FXID")) {
                    break;
                }
                ++expected;
            }
            int32_t pos = start;
            IslandViews::FindTagInScanBuffer(buffer, "GFXID", pos);
            ASSERT_EQ(pos, expected) << "size " << size << ", start " << start;
        }
    }
}

TEST(ScanBufferUsesPalette, TilesCountForTheTextureOfTheirHighByte) {
    // Zeros after the chunks keep their tags out of the last 20 bytes, so the length field and the
    // tiles decide the result, not the end of the file.
    const Bytes pad(32, 0);
    struct Case {
        const char* what;
        Bytes island;
        int palette;
        bool uses;
    };
    // The tile count is (length - 6) / 2 rounded down, 6 being the block header: 6 and 7 give 0, 8
    // gives 1. The texture is the tile's high byte, so 0x3004 belongs to texture 0x30 and palette
    // 3, while 0x9FFF is texture 0x9F, whose entry is 0.
    const Case cases[] = {
        {"tile 0x2C15 counts for texture 0x2C",
         Cat({Tools::MakeChunk("GFXID", TileData({0x0101, 0x2C15})), pad}), 7, true},
        {"another palette", Cat({Tools::MakeChunk("GFXID", TileData({0x2C15})), pad}), 3, false},
        {"textures of palette 0 never count for palette 1",
         Cat({Tools::MakeChunk("GFXID", TileData({0x0100, 0x0500, 0x9FFF})), pad}), 1, false},
        {"a later chunk",
         Cat({Tools::MakeChunk("GFXID", TileData({0x0100})), Tools::MakeChunk("GFXID", TileData({0x3004})),
              pad}),
         3, true},
        {"length 6 holds no tile", Cat({Tools::MakeChunkWithLength("GFXID", 6, TileData({0x2C00})), pad}), 7,
         false},
        {"length 7 holds no tile", Cat({Tools::MakeChunkWithLength("GFXID", 7, TileData({0x2C00})), pad}), 7,
         false},
        {"length 8 holds one", Cat({Tools::MakeChunkWithLength("GFXID", 8, TileData({0x2C00})), pad}), 7,
         true},
        {"a negative length holds none",
         Cat({Tools::MakeChunkWithLength("GFXID", 0x80000000u, TileData({0x2C00})), pad}), 7, false},
        {"no GFXID chunk", Cat({Tools::MakeChunk("INSEL4", TileData({0x2C00})), pad}), 7, false},
        {"empty file", Bytes{}, 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Uses(c.island, c.palette), c.uses) << c.what;
    }
}

TEST(ScanBufferUsesPalette, SearchResumesTenBytesAfterAChunk) {
    // A chunk whose length says "no tiles", then a tag d bytes after its start that
    // holds a tile of the palette.
    auto island = [](std::size_t distance) {
        Bytes bytes = Tools::MakeChunkWithLength("GFXID", 6, {});
        // The second tag starts exactly at distance, whether the first chunk has to be cut or
        // padded for it.
        bytes.resize(distance, 0);
        Bytes second = Tools::MakeChunk("GFXID", TileData({0x2C00}));
        bytes.insert(bytes.end(), second.begin(), second.end());
        bytes.resize(bytes.size() + 32, 0);
        return bytes;
    };
    // At 9 the tag lies before the point where the search resumes and is missed; 10 is the first
    // distance that is seen.
    EXPECT_FALSE(Uses(island(9), 7));
    EXPECT_TRUE(Uses(island(10), 7));
    EXPECT_TRUE(Uses(island(16), 7));
}

TEST(ScanBufferUsesPalette, ReadsOnlyTheTilesPresentInTheFile) {
    // The chunk says it holds 100 tiles; the file ends after the second one.
    Bytes data = TileData({0x0100, 0x2C00});
    // 6 bytes of block header and 100 tiles of 2 bytes. No padding follows, so the file's end has
    // to limit the reading.
    const Bytes full = Tools::MakeChunkWithLength("GFXID", 6 + 200, data);
    EXPECT_TRUE(Uses(full, 7)) << "the last tile ends at the file's last byte";
    // Only 0x0100 is left whole, and its texture belongs to palette 0.
    const Bytes cut(full.begin(), full.end() - 1);
    EXPECT_FALSE(Uses(cut, 7)) << "half a tile is no tile";
}

class PaletteUseRun : public ScratchFolder {
  protected:
    // Writes an island with a single row of tiles at 0, 0 into the scratch folder and returns its
    // path for the list.
    std::string Island(const std::string& name, std::vector<uint16_t> ids) {
        Tools::IslandPlan plan;
        plan.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), ids}};
        Tools::WriteBytes(Path(name), Tools::BuildIsland(plan));
        return Path(name);
    }
};

TEST_F(PaletteUseRun, ListsTheIslandsInListOrderOnAnyNumberOfWorkers) {
    std::vector<std::filesystem::path> paths;
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < 23; ++i) {
        // Islands 1, 4, 7 and so on up to 22 match, so the last of the list is among them. The
        // others hold 0x3000, a tile of palette 3.
        const bool uses = i % 3 == 1 || i == 22;
        paths.push_back(
            Island("i" + std::to_string(i) + ".scp", {0x0100, uses ? uint16_t{0x2C15} : uint16_t{0x3000}}));
        if (uses) {
            expected.push_back(i);
        }
    }
    // The result must not depend on which worker finishes first; 23 islands do not divide evenly
    // among 2 or 5.
    for (unsigned workers : {1u, 2u, 5u}) {
        const IslandViews::PaletteUseResult result =
            IslandViews::FindPaletteUse(paths, 7, Table(), {}, workers);
        EXPECT_EQ(result.islands, expected) << workers << " workers";
        EXPECT_EQ(result.outcome.islandsTaken, paths.size());
        EXPECT_FALSE(result.outcome.cancelled);
        EXPECT_FALSE(result.outcome.failure);
    }
    EXPECT_TRUE(IslandViews::FindPaletteUse({}, 7, Table()).islands.empty());
}

TEST_F(PaletteUseRun, AReusedBufferDoesNotLendItsOldBytesToAShorterIsland) {
    const Bytes whole = Tools::MakeChunk("GFXID", TileData({0x0100, 0x0100, 0x2C00}));
    Tools::WriteBytes(Path("long.scp"), Cat({whole, Bytes(32, 0)}));
    // The same bytes cut inside the palette's tile: only the stale copy would hold it.
    Tools::WriteBytes(Path("short.scp"), Bytes(whole.begin(), whole.end() - 1));
    // A single worker takes both islands one after the other, the long one first; with more, the
    // short one might get a buffer of its own and the test would prove nothing.
    const auto result = IslandViews::FindPaletteUse({Path("long.scp"), Path("short.scp")}, 7, Table(), {}, 1);
    EXPECT_EQ(result.islands, std::vector<std::size_t>{0});
}

TEST_F(PaletteUseRun, StopsAtAFileThatCannotBeReadAndKeepsWhatCameBefore) {
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(Island("i" + std::to_string(i) + ".scp", {0x2C00}));
    }
    // No file of this name is ever written. Islands 6 and 7 behind it are readable and use the
    // palette, yet must not be listed, even if a second worker has already scanned them.
    paths[5] = Path("gone.scp");
    for (unsigned workers : {1u, 2u}) {
        const auto result = IslandViews::FindPaletteUse(paths, 7, Table(), {}, workers);
        EXPECT_EQ(result.islands, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        // Counts the islands before the failure, 0 to 4, and not the unreadable one.
        EXPECT_EQ(result.outcome.islandsTaken, 5u);
        ASSERT_TRUE(result.outcome.failure);
        EXPECT_EQ(result.outcome.failure->file, Path("gone.scp"));
        EXPECT_FALSE(result.outcome.failure->reason.empty());
    }
}

TEST_F(PaletteUseRun, ACancelKeepsTheIslandsBeforeIt) {
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(Island("i" + std::to_string(i) + ".scp", {0x2C00}));
    }
    for (unsigned workers : {1u, 2u}) {
        std::vector<std::size_t> asked;
        const auto result = IslandViews::FindPaletteUse(
            paths, 7, Table(),
            [&](std::size_t index, const std::filesystem::path& path) {
                EXPECT_EQ(path, paths[index]);
                // There is no lock here and the exact order is checked below, so the callback has
                // to be called for one island at a time, in list order, with two workers as well.
                asked.push_back(index);
                // Island 4 is the first to be refused: it is asked about but not taken, which
                // gives five questions and four islands.
                return index < 4;
            },
            workers);
        EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(result.outcome.cancelled);
        EXPECT_EQ(result.outcome.islandsTaken, 4u);
        EXPECT_EQ(result.islands, (std::vector<std::size_t>{0, 1, 2, 3}));
    }
}

} // namespace
