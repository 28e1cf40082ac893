// Loading an island, its width and block count, and the INSEL / INFO header.
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "island_test_support.h"
#include "tests/common/scratch_folder.h"
#include "platform/io_error.h"
#include "texglobals/file_buffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string_view>

namespace {

using IslandTest::Load;
using Tools::Bytes;

struct WidthCase {
    uint16_t width;
    uint16_t blocks;
};

class ShortInselWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ShortInselWidth, GivesWidthAndBlockCount) {
    TexGlobals::State s;
    Tools::IslandPlan plan;
    plan.width = GetParam().width;
    Load(s, Tools::BuildIsland(plan));
    EXPECT_EQ(InselStuff::GetIslandWidth(s), GetParam().width);
    EXPECT_EQ(InselStuff::GetBlockCount(s), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShortInselWidth,
                         ::testing::Values(WidthCase{64, 4}, WidthCase{65, 9}, WidthCase{32, 1},
                                           WidthCase{0, 0}, WidthCase{1, 1}, WidthCase{400, 169}));

// The block count is defined by a float computation; the integer one must agree for
// every 16-bit width, including where n * n wraps past 65535.
TEST(BlockCount, MatchesTheFloatDefinitionForEveryWidth) {
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const double x = w * 0.03125;
        auto n = static_cast<uint32_t>(std::trunc(x + 0.001));
        if (x - std::trunc(x) > 0) {
            ++n;
        }
        const auto expected = static_cast<uint16_t>((n * n) % 65536);
        ASSERT_EQ(InselStuff::BlockCountForWidth(static_cast<uint16_t>(w)), expected) << "width " << w;
    }
    EXPECT_EQ(InselStuff::BlockCountForWidth(65535), 0); // 2048 * 2048 wraps to 0
}

// A long INSEL chunk holds four more bytes ahead of its fields; the decoy there must
// not be taken for the width.
TEST(IslandWidth, LongLayoutReadsFourBytesFurtherOn) {
    Bytes data;
    Tools::PutWord(data, 999); // decoy where the short layout keeps W
    Tools::PutWord(data, 0);
    Tools::PutWord(data, 130); // W
    Tools::PutWord(data, 131);
    Tools::PutWord(data, 7);
    Bytes file = Tools::MakeChunk("INSEL5", data);
    file.resize(file.size() + 16, 0);
    TexGlobals::State s;
    Load(s, file);
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 130);
    EXPECT_EQ(InselStuff::GetBlockCount(s), 25);
    const InselStuff::IslandHeader header = InselStuff::ReadIslandHeader(s);
    EXPECT_EQ(header.width, 130);
    EXPECT_EQ(header.secondSize, 131);
    EXPECT_EQ(header.thirdValue, 7);
}

// "INSEL4" followed by a nonzero byte: the width reader wants the word 52, the header
// reader only the byte '4', so they read different layouts.
TEST(IslandWidth, WidthAndHeaderDecideTheLayoutDifferently) {
    Bytes data;
    Tools::PutWord(data, 40); // short layout W
    Tools::PutWord(data, 0);
    Tools::PutWord(data, 80); // long layout W
    Tools::PutWord(data, 0);
    Bytes file = Tools::MakeChunk("INSEL4X", data);
    file.resize(file.size() + 16, 0);
    TexGlobals::State s;
    Load(s, file);
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 80);
    EXPECT_EQ(InselStuff::ReadIslandHeader(s).width, 40);
}

TEST(IslandWidth, NoInselOrNoDataGivesZero) {
    TexGlobals::State s;
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 0); // nothing loaded yet
    Tools::IslandPlan plan;
    plan.hasInsel = false;
    Load(s, Tools::BuildIsland(plan));
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 0);
    EXPECT_EQ(InselStuff::GetBlockCount(s), 0);
    Load(s, Bytes{});
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 0);
}

class IslandFiles : public ScratchFolder {};

TEST_F(IslandFiles, LoadsWholeFileWithOneZeroByteBehind) {
    Tools::IslandPlan plan;
    plan.width = 96;
    const Bytes bytes = Tools::BuildIsland(plan);
    Tools::WriteBytes(Path("a.scp"), bytes);

    TexGlobals::State s;
    ASSERT_TRUE(InselStuff::LoadIslandFile(s, Path("a.scp")));
    EXPECT_EQ(s.IslandFileLength, static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(s.IslandBuffer.Capacity(), bytes.size() + 1);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), s.IslandBuffer.Data()));
    EXPECT_EQ(s.IslandBuffer.At(static_cast<int64_t>(bytes.size())), 0);
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 96);
}

TEST_F(IslandFiles, MissingFileReturnsFalseAndKeepsThePreviousIsland) {
    Tools::IslandPlan plan;
    plan.width = 48;
    const Bytes bytes = Tools::BuildIsland(plan);
    Tools::WriteBytes(Path("a.scp"), bytes);
    TexGlobals::State s;
    ASSERT_TRUE(InselStuff::LoadIslandFile(s, Path("a.scp")));

    EXPECT_FALSE(InselStuff::LoadIslandFile(s, Path("missing.scp")));
    EXPECT_FALSE(InselStuff::LoadIslandFile(s, Path("no_folder/missing.scp")));
    EXPECT_EQ(s.IslandFileLength, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(s.IslandBuffer.Capacity(), bytes.size() + 1);
    EXPECT_EQ(InselStuff::GetIslandWidth(s), 48);
}

TEST_F(IslandFiles, FolderInsteadOfFileThrowsIoError) {
    TexGlobals::State s;
    EXPECT_THROW(InselStuff::LoadIslandFile(s, dir_.string()), Platform::IoError);
}

TEST_F(IslandFiles, EmptyFileLoadsAsEmptyIsland) {
    Tools::WriteBytes(Path("empty.scp"), {});
    TexGlobals::State s;
    ASSERT_TRUE(InselStuff::LoadIslandFile(s, Path("empty.scp")));
    EXPECT_EQ(s.IslandFileLength, 0);
    EXPECT_EQ(s.IslandBuffer.Capacity(), 1u);
    EXPECT_EQ(InselStuff::GetBlockCount(s), 0);
}

// The readers' searches for the far tags go through an index made while the island is
// loaded. Its answers are the plain search's for every start and limit, tags among the
// tiles, side by side and cut off by the end included; once the bytes change in any
// way, the searches read the bytes again.
TEST_F(IslandFiles, TagIndexAnswersAsThePlainSearchWhileTheBytesStay) {
    Bytes bytes(600, 0x47); // 'G' everywhere: a candidate at every byte
    const auto put = [&](std::size_t at, std::string_view tag) {
        std::copy(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(10, "GFXID");
    put(15, "GELAENDEGELAENDE");
    put(100, "FRUCHTBAR");
    put(300, "SPIELER");
    put(307, "SPIELER");
    put(595, "GELAE"); // runs past the end
    Tools::WriteBytes(Path("tags.scp"), bytes);

    TexGlobals::State s;
    ASSERT_TRUE(InselStuff::LoadIslandFile(s, Path("tags.scp")));
    ASSERT_NE(TexGlobals::IslandTagIndex(s), nullptr);
    const auto indexed = [&](std::string_view tag, int64_t limit, int32_t from) {
        TexGlobals::FindChunk(s, TexGlobals::IslandSlot, limit, tag, from);
        return from;
    };
    const auto plain = [&](std::string_view tag, int64_t limit, int32_t from) {
        TexGlobals::FindChunk(s.IslandBuffer, limit, tag, from);
        return from;
    };
    for (const std::string_view tag : {"FRUCHTBAR", "GELAENDE", "SPIELER", "GFXID"}) {
        for (const int64_t limit : {int64_t{-1}, int64_t{0}, int64_t{16}, int64_t{301}, int64_t{599}, int64_t{5000}}) {
            for (int32_t from = -3; from <= 602; ++from) {
                ASSERT_EQ(indexed(tag, limit, from), plain(tag, limit, from))
                    << tag << " from " << from << " below " << limit;
            }
        }
    }
    EXPECT_EQ(indexed("SPIELER", -1, 301), 307);

    // A tag written into the buffer is found: the index no longer answers.
    const std::string_view late = "SPIELER";
    std::copy(late.begin(), late.end(), s.IslandBuffer.Data() + 200);
    EXPECT_EQ(TexGlobals::IslandTagIndex(s), nullptr);
    EXPECT_EQ(indexed("SPIELER", -1, 0), 200);

    // Nor after a load that makes none (as the statistics' loads do).
    ASSERT_TRUE(InselStuff::LoadIslandFile(s, Path("tags.scp")));
    Bytes other(600, 0x20);
    std::copy(late.begin(), late.end(), other.begin() + 50);
    Tools::WriteBytes(Path("other.scp"), other);
    TexGlobals::LoadWholeFile(s, TexGlobals::IslandSlot, Path("other.scp"));
    EXPECT_EQ(TexGlobals::IslandTagIndex(s), nullptr);
    EXPECT_EQ(indexed("SPIELER", -1, 0), 50);
}

// INFO data as stored from offset 16: climate, kontor flag, byte 18, two unread bytes,
// byte 21, word 22, dword 24.
Bytes InfoData(uint8_t climate, uint8_t kontor) {
    Bytes info{climate, kontor, 0xA1, 0xEE, 0xEE, 0xB2};
    Tools::PutWord(info, 0xC3D4);
    Tools::PutDWord(info, 0xFFFFFFFE);
    return info;
}

TEST(IslandHeader, ReadsInselAndInfoFieldsAndSetsClimate) {
    for (const bool shortInsel : {true, false}) {
        SCOPED_TRACE(shortInsel ? "short INSEL" : "long INSEL");
        Tools::IslandPlan plan;
        plan.shortInsel = shortInsel;
        plan.width = 120;
        plan.secondSize = 121;
        plan.thirdValue = 5;
        plan.hasInfo = false;
        plan.tiles.push_back({0, 0, 1, {0x1234}});
        plan.extraChunks.push_back({"INFO", InfoData(4, 1)});
        const Bytes bytes = Tools::BuildIsland(plan);
        TexGlobals::State s;
        Load(s, bytes);

        const InselStuff::IslandHeader h = InselStuff::ReadIslandHeader(s);
        EXPECT_EQ(h.width, 120);
        EXPECT_EQ(h.secondSize, 121);
        EXPECT_EQ(h.thirdValue, 5);
        EXPECT_EQ(h.climate, 4);
        EXPECT_EQ(s.IslandClimate, 4);
        EXPECT_EQ(h.kontorFlag, 1);
        EXPECT_EQ(h.byte18, 0xA1);
        EXPECT_EQ(h.byte21, 0xB2);
        EXPECT_EQ(h.word22, 0xC3D4);
        EXPECT_EQ(h.dword24, -2);
        // INFO is the last chunk: 12 name bytes, length, 12 data bytes, then 16 trailing.
        EXPECT_EQ(h.infoPosition, static_cast<int32_t>(bytes.size()) - 16 - 12 - 16);
    }
}

TEST(IslandHeader, ClimateOutOfListIsReturnedForTheCallerToReport) {
    Tools::IslandPlan plan;
    plan.climate = 9;
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    EXPECT_EQ(InselStuff::ReadIslandHeader(s).climate, 9);
    EXPECT_EQ(s.IslandClimate, 9);
}

// Without an INFO chunk behind INSEL the fields read as zeros; an INFO ahead of INSEL
// is not the island's.
TEST(IslandHeader, MissingInfoReadsAsClimateZero) {
    Tools::IslandPlan plan;
    plan.hasInfo = false;
    Bytes file = Tools::MakeChunk("INFO", InfoData(3, 1));
    const Bytes island = Tools::BuildIsland(plan);
    file.insert(file.end(), island.begin(), island.end());
    TexGlobals::State s;
    s.IslandClimate = 5;
    Load(s, file);
    const InselStuff::IslandHeader h = InselStuff::ReadIslandHeader(s);
    EXPECT_EQ(h.climate, 0);
    EXPECT_EQ(h.kontorFlag, 0);
    EXPECT_EQ(h.dword24, 0);
    EXPECT_EQ(s.IslandClimate, 0);
    EXPECT_GE(h.infoPosition, s.IslandFileLength);
}

TEST(IslandHeader, EmptyAndTruncatedFilesReadAsZeros) {
    Tools::IslandPlan plan;
    plan.climate = 3;
    const Bytes full = Tools::BuildIsland(plan);
    // Every cut of the file, from empty to whole: never a read outside, the climate is
    // either the real one or 0 (when the cut leaves the INFO tag too close to the end).
    for (std::size_t n = 0; n <= full.size(); ++n) {
        TexGlobals::State s;
        Load(s, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        const InselStuff::IslandHeader h = InselStuff::ReadIslandHeader(s);
        EXPECT_TRUE(h.climate == 0 || h.climate == 3) << "cut at " << n;
        EXPECT_TRUE(h.width == 0 || h.width == 64) << "cut at " << n;
        if (n == full.size()) {
            EXPECT_EQ(h.climate, 3);
            EXPECT_EQ(h.width, 64);
        }
    }
}

} // namespace
