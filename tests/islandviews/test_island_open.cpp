// Opening an island: the order of the steps, the report, and what it leaves in the state.
#include "inselstuff/island_file.h"
#include "islandviews/island_open.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The report's progress events as the memo lines they stand for.
std::vector<std::string> LogLines(const std::vector<TexGlobals::IslandProgress>& log) {
    std::vector<std::string> lines;
    for (const TexGlobals::IslandProgress& event : log) {
        lines.push_back(TexGlobals::IslandProgressLine(event));
    }
    return lines;
}

using Tools::IslandPlan;
using Tools::TileId;

// An island the settlement read finds everything in: tiles of groups 0x00, 0x05 and
// 0x21, one mining site, one deposit, crops, 5 buildings, 2 animals and one city.
IslandPlan SettledIsland() {
    IslandPlan plan;
    plan.width = 100;
    plan.climate = 4;
    plan.kontorFlag = 1;
    plan.tiles.push_back({0, 0, 2, {TileId(0x05, 0, 0), TileId(0x05, 3, 3), 0x0001, TileId(0x21, 4, 1, 2)}});
    plan.settlement.terrainBlocks = 16;
    plan.settlement.miningSites = std::vector<Tools::MiningSite>{Tools::MiningSiteAt(53, 528, 1)};
    plan.settlement.deposits = std::vector<Tools::Deposit>{{0x1868000, 12.5f, 40.0f, false}};
    plan.settlement.crops = std::vector<std::string>{"GETREIDE", "KR\xC4UTER"};
    plan.settlement.discover = 1;
    plan.settlement.kontorId = 2;
    plan.settlement.buildingChunks = {5};
    plan.settlement.animals = 2;
    plan.settlement.players = {{{Tools::CityPlan{"Hafen", 7, 8, 900, true, 0}}}};
    return plan;
}

std::unique_ptr<TexGlobals::State> Loaded(const IslandPlan& plan) {
    auto s = std::make_unique<TexGlobals::State>();
    const Tools::Bytes bytes = Tools::BuildIsland(plan);
    InselStuff::LoadIslandBytes(*s, bytes.data(), bytes.size());
    TexGlobals::ResetIslandState(*s);
    return s;
}

// A registry holding texture 0x05 alone (the archive lacks 0x21).
void AddTexture(TexGlobals::State& s, int id, const std::string& name) {
    auto texture = TexGlobals::NewTextureRecord();
    texture->ID = id;
    texture->Name = name;
    s.TextureList.push_back(std::move(texture));
}

TEST(OpenIsland, RunsTheStepsInOrderAndReportsTheIsland) {
    auto s = Loaded(SettledIsland());
    AddTexture(*s, 0x05, "Wiese01.bmp");
    // Counts from an earlier statistics run: a group of this island and one it lacks.
    s->TextureUseCounts[0x05] = {10, 1, 2, 3, 4};
    s->TextureUseCounts[0x10] = {7, 7, 0, 0, 0};

    std::vector<std::string> steps;
    IslandViews::OpenIslandHooks hooks;
    hooks.createIslandMap = [&](const IslandViews::IslandReport& r) {
        // The map needs the width, and the texture list is ready by then.
        EXPECT_EQ(r.width, 100);
        EXPECT_EQ(r.textures.size(), 3u);
        EXPECT_EQ(LogLines(r.log), std::vector<std::string>{"ProcessBodenTiles"});
        steps.push_back("map");
    };
    hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& r) {
        EXPECT_EQ(s->IslandGrid->TileTexture[1][1], TileId(0x21, 4, 1)); // the layers are filled
        EXPECT_EQ(LogLines(r.log).back(), "GetTexturesForTheGrid");
        steps.push_back("pictures");
    };
    const IslandViews::IslandReport r = IslandViews::OpenIsland(*s, "insel.scp", true, hooks);
    EXPECT_EQ(steps, (std::vector<std::string>{"map", "pictures"}));

    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.blockCount, 16);
    EXPECT_EQ(r.climate, 4);
    ASSERT_EQ(r.tileSize, 8);

    // This island's groups alone, with names where the archive holds them.
    ASSERT_EQ(r.textures.size(), 3u);
    EXPECT_EQ(r.textures[0].groupHex, "00");
    EXPECT_EQ(r.textures[0].tiles, 1u);
    EXPECT_EQ(r.textures[0].kinds, (std::array<uint32_t, 4>{1, 0, 0, 0}));
    EXPECT_FALSE(r.textures[0].name.has_value());
    EXPECT_EQ(r.textures[1].groupHex, "05");
    EXPECT_EQ(r.textures[1].tiles, 2u);
    EXPECT_EQ(r.textures[1].kinds, (std::array<uint32_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(r.textures[1].name, "Wiese01.bmp");
    EXPECT_TRUE(r.textures[1].inArchive);
    EXPECT_EQ(r.textures[2].groupHex, "21");
    EXPECT_EQ(r.textures[2].kinds, (std::array<uint32_t, 4>{0, 1, 0, 0}));
    EXPECT_FALSE(r.textures[2].name.has_value());
    EXPECT_FALSE(r.textures[2].inArchive);
    // The texture list counts since the last clear: 0x10 of the earlier run shows too.
    using TexGlobals::Message;
    std::vector<std::pair<std::string, Message>> listed;
    for (const auto& row : r.textureList) {
        listed.emplace_back(row.groupHex, row.status);
    }
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, Message>>{{"00", Message::GroupZero},
                                                                    {"05", Message::GroupInArchive},
                                                                    {"10", Message::GroupNotInArchive},
                                                                    {"21", Message::GroupNotInArchive}}));

    EXPECT_EQ(r.miningSiteCount, 1);
    ASSERT_EQ(r.miningSites.size(), 1u);
    EXPECT_EQ(r.miningSites[0].Across, 53);
    EXPECT_EQ(r.miningSites[0].Down, 528);
    EXPECT_EQ(r.depositCount, 1);
    ASSERT_EQ(r.deposits.size(), 1u);
    EXPECT_EQ(r.deposits[0].TypeCode, 0x1868000u);
    EXPECT_EQ(r.buildings, 5);
    EXPECT_EQ(r.animals, 2);
    EXPECT_TRUE(r.citiesRead);
    EXPECT_EQ(r.players, 1);
    ASSERT_EQ(r.cities.size(), 1u);
    EXPECT_EQ(r.cities[0].Name, "Hafen");
    EXPECT_TRUE(r.crops[0]);
    EXPECT_FALSE(r.crops[1]);
    EXPECT_TRUE(r.crops[11]);

    const std::vector<std::string> head = {"ProcessBodenTiles", "GetTexturesForTheGrid", "ReadIsland",
                                           "GetGelaendeData",   "GetMinenDetails",       "GetPflanzen",
                                           "GetAnbau",          "GetKontorID",           "Anzahl Spieler 1"};
    const std::vector<std::string> log = LogLines(r.log);
    ASSERT_GE(log.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_EQ(r.log.back().step, TexGlobals::IslandStep::CitySearch);
    EXPECT_EQ(log.back().rfind("STADT2 ", 0), 0u);
}

TEST(OpenIsland, TileSizeFollowsTheWidthAndWidthZeroKeepsIt) {
    const std::pair<uint16_t, std::optional<int>> cases[] = {{100, 8}, {160, 5}, {400, 2}, {1, 42}, {0, {}}};
    for (const auto& [width, size] : cases) {
        IslandPlan plan;
        plan.width = width;
        auto s = Loaded(plan);
        const IslandViews::IslandReport r = IslandViews::OpenIsland(*s, "w.scp", true);
        EXPECT_EQ(r.tileSize, size) << width;
        const bool reported = LogLines(r.log).back() == "The island has no size (width 0); the tile size stays";
        EXPECT_EQ(reported, width == 0) << width;
    }
}

// An island without buildings has its cities not read; the previous island's cities
// are not left standing as if they were its own.
TEST(OpenIsland, IslandWithoutBuildingsLeavesNoCities) {
    auto s = Loaded(SettledIsland());
    IslandViews::OpenIsland(*s, "a.scp", true);
    ASSERT_EQ(s->CityList.size(), 1u);
    s->CurrentCity = s->CityList[0].get();

    IslandPlan bare;
    bare.settlement.players = {{{Tools::CityPlan{"Nie", 1, 1, 1, true, 0}}}};
    const Tools::Bytes bytes = Tools::BuildIsland(bare);
    InselStuff::LoadIslandBytes(*s, bytes.data(), bytes.size());
    TexGlobals::ResetIslandState(*s);
    const IslandViews::IslandReport r = IslandViews::OpenIsland(*s, "b.scp", true);
    EXPECT_FALSE(r.citiesRead);
    EXPECT_EQ(r.players, 0);
    EXPECT_TRUE(r.cities.empty());
    EXPECT_TRUE(s->CityList.empty());
    EXPECT_EQ(s->CurrentCity, nullptr);
    EXPECT_EQ(LogLines(r.log).back(), "Keine Stadt auf Insel");
}

} // namespace
