/*
 * Tests the upgrade of texture archives and the search of island files for tiles that an upgrade
 * would change. Island bytes are put together in memory by Gfxid and Island, then go through
 * CheckBytes, which runs the real check on a copy, and often through NaiveCheck, which asks a slow
 * reference. Both must give the same findings in the same order. The remaining tests cover the
 * version rules, the completion of an archive, the check of a file on disk and the report lines.
 */
#include "archive_fixture.h"

#include "tests/common/gfxid_reference.h"
#include "texarchive/archive_upgrade.h"
#include "texglobals/file_buffers.h"
#include "platform/io_error.h"
#include "texglobals/texture_registry.h"

#include <fstream>
#include <iterator>
#include <random>

using TexArchive::UpgradeFinding;
using TexGlobals::Message;
using TexGlobals::MessageLine;
using Findings = std::vector<UpgradeFinding>;
// In the cases below, a tile with high byte 0x33, 0x36, 0x37 or 0x74 gives Moved, and the value
// 52685 (0xCDCD) gives Cleared.
constexpr auto Moved = UpgradeFinding::Moved;
constexpr auto Cleared = UpgradeFinding::Cleared;

namespace {

// The tiles start behind six bytes that the length field counts too, so L = 6 + 2 * tiles and 8 is
// the smallest L that covers a tile. A lengthField replaces the true length, which lets a test
// claim more or fewer tiles than it writes.
Tools::Bytes Gfxid(const std::vector<uint16_t>& tiles, std::optional<uint32_t> lengthField = {}) {
    Tools::Bytes data = {0, 0, 0, 0, 8, 0};
    for (const uint16_t tile : tiles) {
        Tools::PutWord(data, tile);
    }
    return lengthField ? Tools::MakeChunkWithLength("GFXID", *lengthField, data)
                       : Tools::MakeChunk("GFXID", data);
}

// The chunks follow the island's own data without a gap. The trailing zeros keep the last chunk
// away from the end of the file; tests that need it there pass a smaller count.
Tools::Bytes Island(std::initializer_list<Tools::Bytes> chunks, std::size_t trailing = 16) {
    Tools::IslandPlan plan;
    plan.trailingBytes = 0;
    Tools::Bytes out = Tools::BuildIsland(plan);
    for (const Tools::Bytes& chunk : chunks) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.resize(out.size() + trailing, 0);
    return out;
}

// The check may replace tiles in the buffer it is given, so it gets a fresh copy and the caller
// can pass the same file on to NaiveCheck. The size goes in separately because the buffer has room
// for one byte more than the file.
Findings CheckBytes(const Tools::Bytes& file) {
    TexGlobals::ChunkBuffer copy;
    copy.SetCapacity(file.size() + 1);
    std::copy(file.begin(), file.end(), copy.Data());
    return TexArchive::CheckIslandCopyForUpgrade(copy, static_cast<int32_t>(file.size()));
}

// The check exactly as described, tile after tile, for comparison on small files.
Findings NaiveCheck(const Tools::Bytes& file) {
    Findings found;
    for (const int line : GfxidReference::CheckUpgrade(file).lines) {
        // Any line other than MovedLine counts as Cleared, so this holds only while the reference
        // reports these two kinds.
        found.push_back(line == GfxidReference::MovedLine ? Moved : Cleared);
    }
    return found;
}

} // namespace

TEST(ArchiveUpgrade, VersionRules) {
    struct Case {
        uint16_t version;
        int mode;
        Message refusal;
    };
    // Version 0 may go to 1 or 2, version 1 only to 2, and version 2 nowhere. The refusal names
    // the version the archive already has, not the one asked for.
    const Case cases[] = {{0, 1, Message::None},
                          {0, 2, Message::None},
                          {1, 1, Message::ArchiveAtVersion1},
                          {1, 2, Message::None},
                          {2, 1, Message::ArchiveAtVersion2},
                          {2, 2, Message::ArchiveAtVersion2}};
    for (const Case& c : cases) {
        EXPECT_EQ(TexArchive::UpgradeRefusal(c.version, c.mode), c.refusal)
            << "version " << c.version << " mode " << c.mode;
    }
}

class UpgradeArchiveTest : public ArchiveTest {};

TEST_F(UpgradeArchiveTest, CompletingMarksTheReservedTexturesTheArchiveHolds) {
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {Texture(0x05, 1), Texture(0x75, 1), Texture(0x76, 1), Texture(0x77, 1)};
    Load(Tools::BuildArchive(plan).bytes);
    TexArchive::CompleteUpgrade(S(), 1);
    EXPECT_EQ(S().ArchiveVersion, 1);
    std::vector<bool> used;
    for (const auto& texture : S().TextureList) {
        used.push_back(texture->Used);
    }
    // The flags come in list order: 0x75 and 0x76 are marked, while 0x05 and the direct neighbour
    // 0x77 stay unmarked.
    EXPECT_EQ(used, (std::vector<bool>{false, true, true, false}));
    TexArchive::CompleteUpgrade(S(), 2);
    EXPECT_EQ(S().ArchiveVersion, 2);

    // An archive without them: nothing is marked and nothing fails.
    plan.textures = {Texture(0x05, 1)};
    Load(Tools::BuildArchive(plan).bytes);
    TexArchive::CompleteUpgrade(S(), 2);
    EXPECT_FALSE(S().TextureList.front()->Used);
    EXPECT_EQ(S().ArchiveVersion, 2);
}

TEST(ArchiveUpgrade, FindingsOfAnIslandInTheOrderFirstMet) {
    using Tools::TileId;
    struct Case {
        const char* what;
        Tools::Bytes file;
        Findings expected;
    };
    // Each kind is expected once at most, however many tiles cause it, and the first tile of a
    // kind fixes its place: 0x3304 before 0xCDCD gives Moved, Cleared, and the reverse order gives
    // Cleared, Moved.
    const Case cases[] = {
        {"plain tiles",
         Island({Gfxid({TileId(0x05, 1, 1), TileId(0x32, 0, 0), TileId(0x35, 2, 2), 0x7300})}),
         {}},
        {"group 0x33 before 52685",
         Island({Gfxid({0x0500, 0x3304}), Gfxid({0xCDCD, 0x3300})}),
         {Moved, Cleared}},
        {"52685 before group 0x74", Island({Gfxid({0xCDCD, 0x74A8})}), {Cleared, Moved}},
        {"group 0x36", Island({Gfxid({0x3600})}), {Moved}},
        {"group 0x37", Island({Gfxid({0x05B4, 0x37B4})}), {Moved}},
        {"52685 only", Island({Gfxid({0x0500}), Gfxid({0xCDCD, 0xCDCD})}), {Cleared}},
        {"no GFXID chunk", Island({Tools::MakeChunk("HEIGHT", {0xCD, 0xCD, 0x33, 0x33})}), {}},
        // 20 bytes of the file from the tag on: the tag lies in the last 20 bytes.
        {"GFXID only near the end", Island({Tools::MakeChunkWithLength("GFXID", 8, {})}, 4), {}},
        {"L = 6", Island({Gfxid({}, 6), Tools::Bytes{0xCD, 0xCD, 0x00, 0x33}}), {}},
        {"L = 7", Island({Gfxid({}, 7), Tools::Bytes{0xCD, 0xCD, 0x00, 0x33}}), {}},
        {"L = 8", Island({Gfxid({}, 8), Tools::Bytes{0xCD, 0xCD, 0x00, 0x33}}), {Cleared}},
        {"negative L", Island({Gfxid({0xCDCD}, 0xFFFFFFF0u)}), {}},
        // More tiles claimed than the file holds: the file's own tiles are still read.
        {"L beyond the file", Island({Gfxid({0x0500, 0x3300}, 0x7FFFFFFFu)}, 0), {Moved}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckBytes(c.file), c.expected) << c.what;
        EXPECT_EQ(NaiveCheck(c.file), c.expected) << c.what << " (reference)";
    }
}

// The check must apply each replacement before it reads the next chunk's header. Collecting
// findings from unchanged bytes would give a different answer here.
TEST(ArchiveUpgrade, ReplacementsInTheCopyChangeWhatLaterChunksRead) {
    // Chunk A's tiles hold chunk B's header. A moves the tile 0x3306 that is B's length
    // field to 0x3206, so B reads 128 tiles fewer and never reaches the 52685 behind them.
    Tools::Bytes file = Island({});
    const std::size_t a = file.size();
    // L = 30 gives A 12 tiles, at a + 22 to a + 45. B starts at a + 32, so its length field at a +
    // 44 is A's twelfth tile.
    const Tools::Bytes chunkA = Gfxid(std::vector<uint16_t>(12, 0), 30);
    file.insert(file.end(), chunkA.begin(), chunkA.begin() + 32); // B's tag 10 bytes into A's tiles
    const Tools::Bytes chunkB = Gfxid({}, 0x3306);
    file.insert(file.end(), chunkB.begin(), chunkB.end());
    ASSERT_EQ(file.size(), a + 54);
    file.resize(file.size() + 2 * 6600, 0);
    // This is B's tile 6450. The length 0x3306 covers (13062 - 6) / 2 = 6528 tiles and reaches it;
    // 0x3206 covers only 6400 and stops before it.
    file[a + 54 + 2 * 6450] = 0xCD;
    file[a + 54 + 2 * 6450 + 1] = 0xCD;
    EXPECT_EQ(CheckBytes(file), Findings{Moved});
    EXPECT_EQ(NaiveCheck(file), Findings{Moved});
    // With A too short to reach B's length field, B reads all its tiles.
    file[a + 12] = 6 + 2 * 10;
    EXPECT_EQ(CheckBytes(file), Findings{Cleared});
    EXPECT_EQ(NaiveCheck(file), Findings{Cleared});
}

TEST(ArchiveUpgrade, QuickCheckAgreesWithTheTileByTileOne) {
    // Random small files full of overlapping chunks and bytes that change.
    std::mt19937 random(20240611);
    // Few distinct values make hits frequent: two 0xCD in a row form 52685, and 0x33, 0x36, 0x37
    // and 0x74 are high bytes of tiles that move.
    const uint8_t alphabet[] = {0xCD, 0x33, 0x36, 0x37, 0x74, 0x00, 0x32, 0x08, 0x40};
    for (int round = 0; round < 3000; ++round) {
        Tools::Bytes bytes(20 + random() % 140);
        for (uint8_t& b : bytes) {
            b = alphabet[random() % std::size(alphabet)];
        }
        const int tags = static_cast<int>(random() % 8);
        for (int t = 0; t < tags && bytes.size() > 16; ++t) {
            // The limit keeps the whole 16-byte header inside the file: with 20 bytes, the tag
            // starts at 3 at most and the length field ends at byte 18.
            const std::size_t at = random() % (bytes.size() - 16);
            std::copy_n("GFXID", 5, bytes.begin() + static_cast<std::ptrdiff_t>(at));
            // Some length fields are left to the random bytes, so replacements can change them.
            if (random() % 3 != 0) {
                const uint32_t length =
                    random() % 4 == 0 ? 0x7FFFFFFFu : static_cast<uint32_t>(random() % 90);
                for (int k = 0; k < 4; ++k) {
                    bytes[at + 12 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(length >> (8 * k));
                }
            }
        }
        ASSERT_EQ(CheckBytes(bytes), NaiveCheck(bytes)) << "round " << round;
    }

    // Chunks 22 bytes apart, each claiming every tile up to the end of the file.
    Tools::Bytes file;
    const Tools::Bytes chunk = Gfxid({}, 0x7FFFFFFFu);
    for (int k = 0; k < 400; ++k) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    // An odd number of zeros leaves one lone byte at the end, which is no tile. The last whole
    // tile therefore has its high byte at size - 2.
    file.resize(file.size() + 21, 0);
    EXPECT_TRUE(CheckBytes(file).empty());
    file[file.size() - 2] = 0x74; // the high byte of the last tile every chunk reads
    EXPECT_EQ(CheckBytes(file), Findings{Moved});
    EXPECT_EQ(NaiveCheck(file), Findings{Moved});
}

class IslandFileUpgradeTest : public ScratchFolder {};

TEST_F(IslandFileUpgradeTest, ReadsTheFileIntoAPrivateCopyAndLeavesItUnchanged) {
    const Tools::Bytes bytes = Island({Gfxid({0x3300, 0xCDCD})});
    const std::string path = Path("Alt.scp");
    Tools::WriteBytes(path, bytes);
    EXPECT_EQ(TexArchive::CheckIslandForUpgrade(path), (Findings{Moved, Cleared}));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the compiler from reading this line as
    // a function declaration.
    const Tools::Bytes after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);

    EXPECT_THROW(TexArchive::CheckIslandForUpgrade(Path("missing.scp")), Platform::IoError);
}

TEST(ArchiveUpgrade, ReportLinesOfAnIsland) {
    // The literal is split because a hex escape takes in every hex digit after it, and the d of
    // the name is one.
    const std::string name = TexArchive::UpgradeDisplayName("/games/Inseln/S\xC3\xBC"
                                                            "d.scp");
    EXPECT_EQ(name, "S\xC3\xBC"
                    "d.scp" +
                        std::string(43, ' ')); // 50 characters, 51 bytes
    // Padding counts characters, not bytes, and a name that is already longer than 50 is not cut.
    const std::string longName(60, 'x');
    EXPECT_EQ(TexArchive::UpgradeDisplayName("dir/" + longName), longName);

    EXPECT_EQ(TexArchive::IslandCheckStartLine(name), (MessageLine{Message::IslandCheckStarts, {}, name}));
    // The lines for the findings carry no name of their own, so the closing line with the name has
    // to come after them.
    EXPECT_EQ(TexArchive::IslandCheckEndLines(name, {Moved, Cleared}),
              (std::vector<MessageLine>{{Message::IslandTilesMove, {}, {}},
                                        {Message::IslandValueCleared, {}, {}},
                                        {Message::IslandCheckEnds, {}, name}}));
    EXPECT_STREQ(TexArchive::FindingName(Moved), "moved");
    EXPECT_STREQ(TexArchive::FindingName(Cleared), "cleared");
}
