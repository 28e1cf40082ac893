// The settlement read: mining sites, deposits, crops, building and animal counts, and
// the order of its steps.
#include "inselstuff/settlement_read.h"
#include "island_test_support.h"
#include "texglobals/island_tallies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using IslandTest::Load;
using IslandTest::LogLines;
using Tools::Bytes;
using Tools::IslandPlan;

// The island of plan with more bytes put in after its last chunk.
Bytes WithBytes(const IslandPlan& plan, const Bytes& more) {
    Bytes bytes = Tools::BuildIsland(plan);
    bytes.insert(bytes.end() - static_cast<std::ptrdiff_t>(plan.trailingBytes), more.begin(), more.end());
    return bytes;
}

void Add(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Every step searches on from where the one before left off, and a missing chunk sends
// the search to the end of the file. An island that the later steps can read holds
// BERGWERK2, OCCUR and ANBAU, here empty.
IslandPlan Settled() {
    IslandPlan plan;
    plan.settlement.miningSites = std::vector<Tools::MiningSite>{};
    plan.settlement.deposits = std::vector<Tools::Deposit>{};
    plan.settlement.crops = std::vector<std::string>{};
    return plan;
}

InselStuff::SettlementReport Read(TexGlobals::State& s, const Bytes& bytes, uint16_t blockCount = 0) {
    Load(s, bytes);
    TexGlobals::ResetIslandState(s);
    return InselStuff::ReadIsland(s, blockCount);
}

struct SiteCountCase {
    uint16_t lengthField;
    int32_t sites;
};

class MiningSiteCount : public ::testing::TestWithParam<SiteCountCase> {};

// The count comes from the length field alone (div 12), whatever ENTRY blocks follow.
TEST_P(MiningSiteCount, IsTheLengthFieldDividedByTwelve) {
    const std::vector<Tools::MiningSite> sites = {Tools::MiningSiteAt(1, 2, 0), Tools::MiningSiteAt(3, 4, 1),
                                                  Tools::MiningSiteAt(5, 6, 0)};
    TexGlobals::State s;
    const auto report = Read(s, WithBytes({}, Tools::MiningSitesChunk(sites, GetParam().lengthField)));
    EXPECT_EQ(report.miningSiteCount, GetParam().sites);
    ASSERT_EQ(s.MineList.size(), static_cast<std::size_t>(GetParam().sites));
    for (std::size_t k = 0; k < s.MineList.size(); ++k) {
        EXPECT_EQ(s.MineList[k]->Across, static_cast<float>(1 + 2 * k));
        EXPECT_EQ(s.MineList[k]->Down, static_cast<float>(2 + 2 * k));
        EXPECT_EQ(s.MineList[k]->Orientation, k % 2);
    }
}

INSTANTIATE_TEST_SUITE_P(LengthFields, MiningSiteCount,
                         ::testing::Values(SiteCountCase{36, 3}, SiteCountCase{47, 3}, SiteCountCase{11, 0},
                                           SiteCountCase{24, 2}));

// b9 carries the low four bits of the column in its high nibble and two bits of the
// row in its low bits; bits 3..2 are not used.
TEST(MiningSite, DecodesTheEntryBytes) {
    struct Case {
        Tools::MiningSite bytes;
        float across;
        float down;
    };
    const Case cases[] = {
        {{0x10, 0x52, 0x03, 1}, 53, 528},
        {{0xFF, 0xFF, 0xFF, 0}, 15 + 16 * 255, 255 + 256 * 3},
        {{0x00, 0x0C, 0x00, 7}, 0, 0}, // only the unused bits set
    };
    for (const Case& c : cases) {
        IslandPlan plan;
        plan.settlement.miningSites = std::vector<Tools::MiningSite>{c.bytes};
        TexGlobals::State s;
        Read(s, Tools::BuildIsland(plan));
        ASSERT_EQ(s.MineList.size(), 1u);
        EXPECT_EQ(s.MineList[0]->Across, c.across);
        EXPECT_EQ(s.MineList[0]->Down, c.down);
        EXPECT_EQ(s.MineList[0]->Orientation, c.bytes.orientation);
    }
    EXPECT_EQ(Tools::MiningSiteAt(53, 528, 1).b9, 0x52);
}

TEST(DepositName, NamesTheKnownTypeCodes) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0x1838000, "Schatz"}, {0x183C000, "Schatz"}, {0x185C000, "Walfanggebiet"}, {0x1860000, "Erz"},
        {0x1864000, "Gold"},   {0x1868000, "Salz"},   {0x186C000, "Edelstein"},     {0x1870000, "Marmor"},
        {0x1874000, "Vulkan"}, {0x1880000, "Karren"}, {0x1A00000, "Pest"},          {0x1839000, "What?"},
        {0, "What?"},          {0xFFFFFFFF, "What?"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(InselStuff::DepositName(code), name) << std::hex << code;
    }
}

// Deposits are the ENTRY2 blocks that begin inside the OCCUR chunk; one further on
// (here in a second OCCUR chunk) is not counted.
TEST(Deposits, AreTheEntriesInsideTheFirstOccurChunk) {
    IslandPlan plan = Settled();
    plan.settlement.deposits =
        std::vector<Tools::Deposit>{{0x1868000, 12.5f, 40.0f, false}, {0x185C000, 3.0f, 7.25f, true}};
    TexGlobals::State s;
    const auto report = Read(s, WithBytes(plan, Tools::DepositsChunk({{0x1864000, 1, 1, false}})));
    EXPECT_EQ(report.depositCount, 2);
    ASSERT_EQ(s.DepositList.size(), 2u);
    EXPECT_EQ(s.DepositList[0]->TypeCode, 0x1868000u);
    EXPECT_EQ(s.DepositList[0]->Across, 12.5f);
    EXPECT_EQ(s.DepositList[0]->Down, 40.0f);
    EXPECT_EQ(s.DepositList[1]->TypeCode, 0x185C000u);
    EXPECT_EQ(s.DepositList[1]->Across, 3.0f);
    EXPECT_EQ(s.DepositList[1]->Down, 7.25f);
}

TEST(Settlement, WithoutChunksCountsNothing) {
    IslandPlan plan;
    TexGlobals::State s;
    const auto report = Read(s, Tools::BuildIsland(plan), 4);
    EXPECT_EQ(report.miningSiteCount, 0);
    EXPECT_EQ(report.depositCount, 0);
    EXPECT_EQ(report.buildingCount, 0);
    EXPECT_EQ(report.animalCount, 0);
    EXPECT_FALSE(report.citiesRead);
    EXPECT_TRUE(s.MineList.empty());
    EXPECT_TRUE(s.DepositList.empty());
    for (int32_t flag : s.CropAllowed) {
        EXPECT_EQ(flag, -1);
    }
}

// Buildings are counted over the PROD2 chunks between KONTORID and HIRSCH; a length
// below 6 counts none (not a negative number).
TEST(Buildings, AreCountedOverEveryProd2BeforeHirsch) {
    struct Case {
        std::vector<uint32_t> lengths; // PROD2 length fields
        int64_t buildings;
    };
    const Case cases[] = {
        {{30, 12}, 5},
        {{6, 7, 11}, 0},
        {{3, 0xFFFFFFF0u, 18}, 2},
        {{0x7FFFFFFF, 0x7FFFFFFF}, 2 * ((int64_t{0x7FFFFFFF} - 6) / 6)},
    };
    for (const Case& c : cases) {
        IslandPlan plan = Settled();
        plan.kontorFlag = 1;
        plan.settlement.kontorId = 5;
        Bytes chunks;
        for (uint32_t length : c.lengths) {
            Add(chunks, Tools::MakeChunkWithLength("PROD2", length, Bytes(12, 0)));
        }
        Add(chunks, Tools::AnimalsChunk(2));
        Add(chunks, Tools::BuildingsChunk(50)); // behind HIRSCH: not counted
        chunks.resize(chunks.size() + 60, 0);
        TexGlobals::State s;
        const auto report = Read(s, WithBytes(plan, chunks));
        EXPECT_EQ(report.buildingCount, c.buildings) << c.lengths.size() << " chunks";
        EXPECT_EQ(report.animalCount, 2);
    }
}

// The later steps search on from the ANBAU chunk, so without one (the search ends at
// the end of the file) no animals are found either.
TEST(Animals, AreTheHirschLengthDividedByEight) {
    for (uint32_t animals : {0u, 1u, 7u}) {
        IslandPlan plan = Settled();
        plan.settlement.animals = animals;
        TexGlobals::State s;
        EXPECT_EQ(Read(s, Tools::BuildIsland(plan)).animalCount, animals);
        plan.settlement.crops.reset();
        EXPECT_EQ(Read(s, Tools::BuildIsland(plan)).animalCount, 0);
    }
    IslandPlan plan = Settled();
    plan.extraChunks.push_back({"HIRSCH", Bytes(20, 0)}); // 20 div 8
    TexGlobals::State s;
    EXPECT_EQ(Read(s, Tools::BuildIsland(plan)).animalCount, 2);
}

const std::vector<std::string> SettlementSteps = {"GetGelaendeData", "GetMinenDetails", "GetPflanzen",
                                                  "GetAnbau"};

std::vector<std::string> Lines(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The steps log in order; "GetKontorID" only with the INFO flag; cities only when
// buildings were counted. INFO byte 17 = 0 with a DISCOVER chunk leaves the building
// count to no step: it is 0, not an error.
TEST(Settlement, LogsItsStepsInOrder) {
    struct Case {
        const char* what;
        uint8_t kontorFlag;
        bool discover;
        bool kontorId;
        std::vector<uint32_t> buildings;
        std::vector<std::string> tail;
        int64_t buildingCount;
    };
    const Case cases[] = {
        {"no flag, no DISCOVER", 0, false, false, {}, {"Keine Stadt auf Insel"}, 0},
        {"no flag, DISCOVER", 0, true, true, {4}, {"Keine Stadt auf Insel"}, 0},
        {"flag, no KONTORID", 1, true, false, {4}, {"GetKontorID", "Keine Stadt auf Insel"}, 0},
        {"flag, no buildings", 1, true, true, {}, {"GetKontorID", "Keine Stadt auf Insel"}, 0},
        {"flag and buildings", 1, false, true, {4}, {"GetKontorID", "Anzahl Spieler 0"}, 4},
    };
    for (const Case& c : cases) {
        IslandPlan plan = Settled();
        plan.kontorFlag = c.kontorFlag;
        plan.settlement.crops = std::vector<std::string>{"GETREIDE"};
        if (c.discover) {
            plan.settlement.discover = 1;
        }
        if (c.kontorId) {
            plan.settlement.kontorId = 9;
        }
        plan.settlement.buildingChunks = c.buildings;
        plan.settlement.animals = 2;
        plan.trailingBytes = 64;
        TexGlobals::State s;
        const auto report = Read(s, Tools::BuildIsland(plan));
        EXPECT_EQ(LogLines(report.log), Lines(SettlementSteps, c.tail)) << c.what;
        EXPECT_EQ(report.buildingCount, c.buildingCount) << c.what;
        EXPECT_EQ(report.citiesRead, c.buildingCount != 0) << c.what;
    }
}

// Without DISCOVER the animals read as 0 at that step, but a HIRSCH found later counts.
TEST(Settlement, WithoutDiscoverStillCountsAnimalsLater) {
    IslandPlan plan = Settled();
    plan.settlement.animals = 6;
    TexGlobals::State s;
    EXPECT_EQ(Read(s, Tools::BuildIsland(plan)).animalCount, 6);
}

TEST(Settlement, NamesAnUnknownClimateAndReadsOn) {
    IslandPlan plan = Settled();
    plan.climate = 7;
    plan.settlement.animals = 3;
    TexGlobals::State s;
    const auto report = Read(s, Tools::BuildIsland(plan));
    EXPECT_EQ(report.header.climate, 7);
    EXPECT_EQ(s.IslandClimate, 7);
    ASSERT_GE(report.log.size(), 2u);
    EXPECT_EQ(report.log.front(), (TexGlobals::IslandProgress{TexGlobals::IslandStep::UnknownClimate, 7}));
    EXPECT_EQ(LogLines(report.log).front(), "Unknown climate type 7");
    EXPECT_EQ(report.log.at(1).step, TexGlobals::IslandStep::GetGelaendeData);
    EXPECT_EQ(report.animalCount, 3);
}

// Crop names are looked for inside the ANBAU chunk (up to its length + 20) as the
// island stores them: "KRÄUTER" with the single byte C4, not its UTF-8 form.
TEST(Crops, AreFoundOnlyInsideTheAnbauChunkAsStored) {
    IslandPlan plan = Settled();
    plan.settlement.crops = std::vector<std::string>{"GETREIDE", "KR\xC4UTER", "KR\xC3\x84UTER"};
    // TABAKBAUM begins 3 bytes behind the chunk's data (inside the searched 20 bytes
    // from offset 16 on), KARTOFFEL further on.
    Bytes tail(3, 0);
    const std::string near = "TABAKBAUM";
    tail.insert(tail.end(), near.begin(), near.end());
    tail.resize(40, 0);
    const std::string far = "KARTOFFEL";
    tail.insert(tail.end(), far.begin(), far.end());
    TexGlobals::State s;
    Read(s, WithBytes(plan, tail));
    std::vector<int32_t> expected(TexGlobals::CropCount, -1);
    expected[0] = 0;  // GETREIDE
    expected[1] = 0;  // TABAKBAUM
    expected[11] = 0; // KRÄUTER
    EXPECT_EQ(std::vector<int32_t>(s.CropAllowed.begin(), s.CropAllowed.end()), expected);

    // Without the Windows-1252 form only the UTF-8 one is there, and it does not count.
    plan.settlement.crops = std::vector<std::string>{"KR\xC3\x84UTER"};
    TexGlobals::State t;
    Read(t, Tools::BuildIsland(plan));
    EXPECT_EQ(t.CropAllowed[11], -1);
}

// A negative ANBAU length makes the searched range empty rather than the whole file.
TEST(Crops, NegativeAnbauLengthFindsNothing) {
    IslandPlan plan = Settled();
    plan.settlement.crops.reset();
    const std::string crop = "GETREIDE";
    Bytes data(crop.begin(), crop.end());
    TexGlobals::State s;
    Read(s, WithBytes(plan, Tools::MakeChunkWithLength("ANBAU", 0xFFFFFF00u, data)));
    EXPECT_EQ(s.CropAllowed[0], -1);
    // The same chunk with its true length finds the crop.
    TexGlobals::State t;
    Read(t, WithBytes(plan, Tools::MakeChunk("ANBAU", data)));
    EXPECT_EQ(t.CropAllowed[0], 0);
}

} // namespace
