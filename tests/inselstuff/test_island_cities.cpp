// Players and cities: both STADT2 layouts, names, player ranges and the search log.
#include "inselstuff/island_cities.h"
#include "island_test_support.h"
#include "texglobals/file_buffers.h"
#include "texglobals/island_tallies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using IslandTest::Load;
using IslandTest::LogLines;
using Tools::Bytes;
using Tools::CityPlan;

// Positions of every occurrence of tag in bytes.
std::vector<int64_t> TagPositions(const Bytes& bytes, const std::string& tag) {
    std::vector<int64_t> positions;
    auto it = bytes.begin();
    while ((it = std::search(it, bytes.end(), tag.begin(), tag.end())) != bytes.end()) {
        positions.push_back(it - bytes.begin());
        // Moving on a single byte keeps the next search from finding the same match again, and
        // would still find a tag that overlaps this one.
        ++it;
    }
    return positions;
}

// Only the players are set. Everything else keeps the plan's defaults, so a test's outcome depends
// on the cities it passes in.
Bytes IslandWithPlayers(std::vector<Tools::PlayerPlan> players) {
    Tools::IslandPlan plan;
    plan.settlement.players = std::move(players);
    return Tools::BuildIsland(plan);
}

TEST(Cities, OnePlayerWithTwoCitiesIsReadAndLogged) {
    CityPlan first{"Hafen", 12, 34, 300, true, 0};
    CityPlan second{"Berg", 56, 78, 40, false, 0};
    const Bytes bytes = IslandWithPlayers({{{first, second}}});
    TexGlobals::State s;
    Load(s, bytes);
    // The count of 2 further down holds only if ReadCities empties the list before it adds cities;
    // otherwise this record would make it 3.
    s.CityList.push_back(TexGlobals::NewCityRecord()); // left from an earlier island
    const auto report = InselStuff::ReadCities(s);

    const auto cities = TagPositions(bytes, "STADT2");
    ASSERT_EQ(cities.size(), 2u);
    // The last player has no successor to bound its range, so the range ends 10 bytes before the
    // end of the file.
    const std::string end = std::to_string(static_cast<int64_t>(bytes.size()) - 10);
    // Two cities give three searches. The third finds no further STADT2 and stops at its limit,
    // which is why the last line names the same position twice.
    const std::vector<std::string> expected = {
        "Anzahl Spieler 1",
        "STADT2 " + std::to_string(cities[0]) + " to " + end,
        "Stadt ist erste Stadt in Inselwelt",
        "STADT2 " + std::to_string(cities[1]) + " to " + end,
        "Stadt ist weitere Stadt in Inselwelt",
        "STADT2 " + end + " to " + end,
    };
    EXPECT_EQ(LogLines(report.log), expected);
    EXPECT_EQ(report.playerCount, 1);
    ASSERT_EQ(TexGlobals::CountCities(s), 2);
    const TexGlobals::CityRecord& a = *s.CityList[0];
    EXPECT_EQ(a.Name, "Hafen");
    EXPECT_EQ(a.XRel, 12);
    EXPECT_EQ(a.YRel, 34);
    EXPECT_EQ(a.Size, 300u);
    EXPECT_EQ(a.FilePosition, cities[0]);
    EXPECT_EQ(a.Player, 1);
    const TexGlobals::CityRecord& b = *s.CityList[1];
    EXPECT_EQ(b.Name, "Berg");
    EXPECT_EQ(b.XRel, 56);
    EXPECT_EQ(b.YRel, 78);
    EXPECT_EQ(b.Size, 40u);
    EXPECT_EQ(b.FilePosition, cities[1]);

    // City numbers start at 1, so number n is list entry n - 1. Zero and one past the last city
    // both give a null pointer.
    EXPECT_EQ(InselStuff::CityByNumber(s, 1), s.CityList[0].get());
    EXPECT_EQ(InselStuff::CityByNumber(s, 2), s.CityList[1].get());
    EXPECT_EQ(InselStuff::CityByNumber(s, 3), nullptr);
    EXPECT_EQ(InselStuff::CityByNumber(s, 0), nullptr);
}

// Layout A keeps 24 bits of size (byte 6 and word 8) and the position at 12 and 14;
// layout B a 16-bit size at 6 and the position at 10 and 12.
TEST(Cities, BothLayoutsGiveSizeAndPosition) {
    struct Case {
        bool layoutA;
        uint32_t size;
        uint32_t read;
    };
    // 0x10010 is split into byte 1 and word 0x0010, so it reads back as 65536 + 16 = 65552. Layout
    // B has room for the low word only, so 0x12345 comes back as 0x2345.
    for (const Case& c : {Case{true, 0x10010, 65552}, Case{true, 0xABCDEF, 0xABCDEF},
                          Case{false, 0x1234, 0x1234}, Case{false, 0x12345, 0x2345}}) {
        // 301 and 302 do not fit in a byte and differ from each other, so reading a single byte or
        // swapping the two coordinates would show.
        const Bytes bytes = IslandWithPlayers({{{CityPlan{"X", 301, 302, c.size, c.layoutA, 0}}}});
        TexGlobals::State s;
        Load(s, bytes);
        InselStuff::ReadCities(s);
        ASSERT_EQ(s.CityList.size(), 1u);
        EXPECT_EQ(s.CityList[0]->Size, c.read) << c.layoutA << " " << c.size;
        EXPECT_EQ(s.CityList[0]->XRel, 301);
        EXPECT_EQ(s.CityList[0]->YRel, 302);
    }
}

TEST(CityName, SkipsAtMostFiftyZerosAndKeepsEightyCharacters) {
    struct Case {
        int zeros;
        std::string name;
        std::string read;
    };
    const std::string hundred(100, 'n');
    // With 50 zeros the skip ends right at the first letter. With 51 one zero is left over, and it
    // ends the name before it has begun, so the result is empty.
    const Case cases[] = {
        {4, "ABC", "ABC"},
        {0, "Kontor \xC4rger", "Kontor \xC4rger"}, // raw bytes, converted only for display
        {50, "Spaet", "Spaet"},
        {51, "Zuspaet", ""},
        {0, hundred, hundred.substr(0, 80)},
    };
    for (const Case& c : cases) {
        const Bytes bytes = IslandWithPlayers({{{CityPlan{c.name, 1, 2, 3, true, c.zeros}}}});
        TexGlobals::State s;
        Load(s, bytes);
        InselStuff::ReadCities(s);
        ASSERT_EQ(s.CityList.size(), 1u);
        EXPECT_EQ(s.CityList[0]->Name, c.read) << c.zeros << " zeros";
    }
}

// A name running into the end of the data ends there.
TEST(CityName, EndsAtTheEndOfTheData) {
    // The read starts at offset 8, skips the zeros at 8 and 9, takes the letters at 10 and 11 and
    // then runs out of data. Offset 500 lies wholly outside the 12 bytes.
    Bytes bytes = {'H', 'E', 'A', 'D', 0, 0, 0, 0, 0, 0, 'A', 'B'};
    TexGlobals::State s;
    Load(s, bytes);
    EXPECT_EQ(InselStuff::ReadCityName(s, 8), "AB");
    EXPECT_EQ(InselStuff::ReadCityName(s, 500), "");
}

// Each player's range ends where the next player begins, so no city is listed twice.
TEST(Cities, TwoPlayersListOnlyTheirOwnCities) {
    const Bytes bytes =
        IslandWithPlayers({{{CityPlan{"Eins", 1, 1, 1, true, 0}, CityPlan{"Zwei", 2, 2, 2, false, 1}}},
                           {{CityPlan{"Drei", 3, 3, 3, true, 2}}}});
    TexGlobals::State s;
    Load(s, bytes);
    const auto report = InselStuff::ReadCities(s);
    EXPECT_EQ(report.playerCount, 2);
    std::vector<std::pair<std::string, int32_t>> got;
    for (const auto& city : s.CityList) {
        got.emplace_back(city->Name, city->Player);
    }
    const std::vector<std::pair<std::string, int32_t>> expected = {{"Eins", 1}, {"Zwei", 1}, {"Drei", 2}};
    EXPECT_EQ(got, expected);
    const auto players = TagPositions(bytes, "SPIELER");
    ASSERT_EQ(players.size(), 2u);
    // Player 1's last search ends at player 2's SPIELER chunk.
    const auto end1 = static_cast<int64_t>(players[1]);
    // Equal position and limit stand for a search that found nothing more. Unlike the last
    // player's range, this one ends exactly at the next SPIELER, with no 10 bytes taken off.
    const TexGlobals::IslandProgress search{TexGlobals::IslandStep::CitySearch, end1, end1};
    EXPECT_NE(std::find(report.log.begin(), report.log.end(), search), report.log.end());
}

// A STADT2 chunk is present, but cities are searched for only inside a player's range, so it is
// never reached. CurrentCity points at a record of the old list and has to be reset along with it.
TEST(Cities, WithoutPlayersTheListIsEmpty) {
    Tools::IslandPlan plan;
    plan.extraChunks.push_back({"STADT2", Bytes(40, 1)});
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    s.CityList.push_back(TexGlobals::NewCityRecord());
    s.CurrentCity = s.CityList[0].get();
    const auto report = InselStuff::ReadCities(s);
    EXPECT_EQ(LogLines(report.log), std::vector<std::string>{"Anzahl Spieler 0"});
    EXPECT_TRUE(s.CityList.empty());
    EXPECT_EQ(s.CurrentCity, nullptr);
}

// A STADT2 chunk exactly at the range end - 10 is not read, and the search does not
// stop on it forever.
TEST(Cities, StadtAtTheRangeEndMinusTenEndsTheSearch) {
    Bytes bytes = Tools::PlayerBytes({});
    // The padding keeps SPIELER more than 50 bytes ahead of the end of the file; a player closer
    // to the end is not counted.
    bytes.resize(bytes.size() + 60, 0);
    const auto at = static_cast<int64_t>(bytes.size());
    const std::string tag = "STADT2";
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    bytes.resize(bytes.size() + 14, 0); // the file ends 20 bytes after the tag: end - 10 = at
    TexGlobals::State s;
    Load(s, bytes);
    const auto report = InselStuff::ReadCities(s);
    // The file is at + 20 bytes long, so the range ends at at + 10 and the search stops for any
    // hit from at onwards. The hit is still logged before the stop.
    const std::vector<std::string> expected = {"Anzahl Spieler 1", "STADT2 " + std::to_string(at) + " to " +
                                                                       std::to_string(at + 10)};
    EXPECT_EQ(LogLines(report.log), expected);
    EXPECT_TRUE(s.CityList.empty());
}

TEST(Cities, OnlyThirtyTwoPlayersAreRead) {
    // Two players more than the limit, so that both the cut at 32 and the end of player 32's range
    // are put to the test.
    std::vector<Tools::PlayerPlan> players(34);
    for (std::size_t k = 0; k < players.size(); ++k) {
        players[k].cities.push_back(CityPlan{"P" + std::to_string(k + 1), 1, 1, 1, true, 0});
    }
    TexGlobals::State s;
    Load(s, IslandWithPlayers(players));
    const auto report = InselStuff::ReadCities(s);
    EXPECT_EQ(report.playerCount, 32);
    ASSERT_EQ(s.CityList.size(), 32u);
    EXPECT_EQ(s.CityList.back()->Name, "P32");
    EXPECT_EQ(s.CityList.back()->Player, 32);
}

// The city read as literally described (with the player ranges ending at the next
// player and the stop at end - 10), every search a plain FindChunk. The real reader
// saves repeated scans and must give the same cities and lines on any bytes.
// The reference's report: its progress lines as the described read writes them.
struct ReferenceReport {
    int32_t playerCount = 0;
    std::vector<std::string> log;
};

// Works in two passes: first it collects where the players start, then it walks the cities between
// one start and the next. Cities go to the caller's vector and not to s.CityList, which leaves
// that list to the real reader.
ReferenceReport ReferenceCities(TexGlobals::State& s, std::vector<TexGlobals::CityRecord>& cities) {
    ReferenceReport report;
    const int64_t length = s.IslandFileLength;
    // FindChunk moves the position it is given, so a copy is passed in and the result returned. A
    // search without a hit comes back with its limit, which the stop conditions below rely on.
    auto find = [&](const char* tag, int64_t limit, int64_t from) {
        auto p = static_cast<int32_t>(from);
        TexGlobals::FindChunk(s, 3, limit, tag, p);
        return int64_t{p};
    };
    std::vector<int64_t> starts;
    int64_t at = 0;
    do {
        at = find("SPIELER", length, at);
        // Up to 33 starts are kept although 32 players are read. The 33rd only marks where player
        // 32 ends; without it that player's range would run on and take in the cities of the
        // players behind.
        if (at < length - 50 && starts.size() <= 32) {
            starts.push_back(at);
            // The next search resumes behind STATIS, so a SPIELER tag between the two does not
            // start another player.
            at = find("STATIS", length, at);
        }
        // Steps past the tag just found. Once no more starts are collected, the search would
        // otherwise return the same SPIELER forever.
        at += 10;
    } while (at < length - 10);
    const std::size_t players = std::min<std::size_t>(starts.size(), 32);
    report.playerCount = static_cast<int32_t>(players);
    report.log.push_back("Anzahl Spieler " + std::to_string(players));
    for (std::size_t k = 0; k < players; ++k) {
        const int64_t end = k + 1 < starts.size() ? starts[k + 1] : length - 10;
        int64_t p = starts[k];
        do {
            p = find("STADT2", end, p);
            report.log.push_back("STADT2 " + std::to_string(p) + " to " + std::to_string(end));
            // A tag within the last 10 bytes of the range ends the walk even if it is a real hit,
            // which is why the line is logged first.
            if (p >= end - 10) {
                break;
            }
            TexGlobals::CityRecord city;
            // In layout A the position words at 12 and 14 end at 16, just where HEAD follows. HEAD
            // at any other distance means layout B.
            const bool layoutA = find("HEAD", length, p) == p + 16;
            city.Size = layoutA ? static_cast<uint32_t>(TexGlobals::ReadValue(s, 3, 2, p + 8) +
                                                        65536 * TexGlobals::ReadValue(s, 3, 1, p + 6))
                                : static_cast<uint32_t>(TexGlobals::ReadValue(s, 3, 2, p + 6));
            // Has to be stored before p is shifted for layout A, as it is the position of the tag
            // itself.
            city.FilePosition = static_cast<int32_t>(p);
            city.Player = static_cast<int32_t>(k + 1);
            // Layout A keeps the position two bytes further on, so after this shift the offsets 10
            // and 12 serve both layouts. The row comes first in the file, then the column.
            if (layoutA) {
                p += 2;
            }
            city.YRel = static_cast<uint16_t>(TexGlobals::ReadValue(s, 3, 2, p + 10));
            city.XRel = static_cast<uint16_t>(TexGlobals::ReadValue(s, 3, 2, p + 12));
            p = find("HEAD", length, p) + 8;
            // Only q runs over the name. The searches below start from p, the beginning of the
            // name, so tag letters inside a name count as a hit too.
            int64_t q = p;
            for (int z = 0; z < 50 && s.IslandBuffer.At(q) == 0; ++z) {
                ++q;
            }
            while (s.IslandBuffer.At(q) != 0 && city.Name.size() < 80) {
                city.Name += static_cast<char>(s.IslandBuffer.At(q++));
            }
            // WARE is searched for within the player's range, but VK and EK up to the end of the
            // file. They can carry p beyond the range, and the loop condition then ends this
            // player.
            p = find("WARE", end, p);
            p = find("VK", length, p);
            p = find("EK", length, p);
            // Asked before the city is added, and over the cities of all players, so "erste Stadt"
            // is logged once per island and not once per player.
            report.log.push_back(cities.empty() ? "Stadt ist erste Stadt in Inselwelt"
                                                : "Stadt ist weitere Stadt in Inselwelt");
            cities.push_back(city);
        } while (p <= end - 10);
    }
    return report;
}

TEST(Cities, MatchTheLiteralReadOnMutatedFiles) {
    // The third player has no cities, so the unedited file already holds an empty range.
    const Bytes base =
        IslandWithPlayers({{{CityPlan{"Alpha", 1, 2, 3, true, 0}, CityPlan{"Beta", 4, 5, 6, false, 2}}},
                           {{CityPlan{"Gamma", 7, 8, 9, true, 1}}},
                           {{}}});
    // Tags the reader looks for, dropped in at random places to make the walk branch.
    const std::vector<std::string> tags = {"SPIELER", "STATIS", "STADT2", "HEAD", "WARE", "VK", "EK"};
    // The fixed seed makes each run produce the same files, so a round number from a failure
    // message can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = base;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: {
                const std::string& tag = tags[random() % tags.size()];
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), tag.begin(), tag.end());
                break;
            }
            case 1:
                bytes[at] = static_cast<uint8_t>(random());
                break;
            default:
                // At least one byte stays, because the next edit takes its position modulo the
                // size, which must not be zero.
                bytes.resize(std::max<std::size_t>(at, 1));
                break;
            }
        }
        TexGlobals::State s;
        Load(s, bytes);
        std::vector<TexGlobals::CityRecord> expected;
        const auto reference = ReferenceCities(s, expected);
        const auto report = InselStuff::ReadCities(s);
        ASSERT_EQ(LogLines(report.log), reference.log) << "round " << round;
        // The lengths must agree before the loop below indexes both lists by the same k.
        ASSERT_EQ(s.CityList.size(), expected.size()) << "round " << round;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const TexGlobals::CityRecord& got = *s.CityList[k];
            ASSERT_EQ(got.Name, expected[k].Name) << "round " << round;
            ASSERT_EQ(got.Size, expected[k].Size);
            ASSERT_EQ(got.XRel, expected[k].XRel);
            ASSERT_EQ(got.YRel, expected[k].YRel);
            ASSERT_EQ(got.FilePosition, expected[k].FilePosition);
            ASSERT_EQ(got.Player, expected[k].Player);
        }
    }
}

} // namespace
