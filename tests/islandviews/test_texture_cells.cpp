// Group lists as the user writes them, and the cells of the map that hold a group.
#include "islandviews_test_support.h"

#include "islandviews/texture_cells.h"
#include "islandviews/texture_scan.h"
#include "tests/common/scratch_folder.h"
#include "texglobals/file_buffers.h"
#include "texglobals/island_tallies.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using IslandViews::GroupSet;
using IslandViews::ParseGroupList;

GroupSet Groups(std::initializer_list<int> groups) {
    GroupSet set;
    for (int g : groups) {
        set.set(static_cast<std::size_t>(g));
    }
    return set;
}

TEST(TextureCells, GroupListsAreHexadecimalGroupsOrProblems) {
    struct Case {
        const char* text;
        std::optional<GroupSet> groups;
    };
    const Case cases[] = {
        {"0A", Groups({0x0A})},
        {"a", Groups({0x0A})},
        {"ff,00,3c", Groups({0xFF, 0x00, 0x3C})},
        {"33,33", Groups({0x33})},
        {"problems", Groups({0x33, 0x36, 0x37, 0x74})},
        {"", std::nullopt},
        {"ZZ", std::nullopt},
        {"100", std::nullopt},
        {"0A,", std::nullopt},
        {",0A", std::nullopt},
        {"0A 0B", std::nullopt},
        {"PROBLEMS", std::nullopt},
        {"+A", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseGroupList(c.text), c.groups) << c.text;
    }
}

// Row by row, column by column, within the island's width and the 401 layers; the tile
// with its rotation bits cleared and the rotation apart.
TEST(TextureCells, CellsOfTheGroupsInsideTheMap) {
    auto s = MapTest::NewState();
    MapTest::SetTile(*s, 2, 1, 0x3320, 0, 3);
    MapTest::SetTile(*s, 0, 7, 0x3604, 0, 1);
    MapTest::SetTile(*s, 0, 9, 0x3600, 0);     // outside a width of 9
    MapTest::SetTile(*s, 400, 400, 0x3300, 0); // the layers' last cell
    const auto cells = IslandViews::FindTextureCells(*s->IslandGrid, 9, IslandViews::ProblemGroups());
    const std::vector<IslandViews::TextureCell> expected = {{0, 7, 0x3604, 1}, {2, 1, 0x3320, 3}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(IslandViews::FindTextureCells(*s->IslandGrid, 9, Groups({0})).size(), 9u * 9u - 2u);
    EXPECT_EQ(IslandViews::FindTextureCells(*s->IslandGrid, 60000, Groups({0x33})).size(), 2u);
    EXPECT_TRUE(IslandViews::FindTextureCells(*s->IslandGrid, 9, GroupSet()).empty());
}

// The run over island files lists, island by island, what opening each one and reading
// its layers gives, the islands that it passes over without filling their layers (no
// claimed tile of a group looked for) included: a group in the last tile of a chunk, in a
// tile that a later chunk overwrites, among tiles above 40500 (stored as 0), or nowhere,
// and in a row of tiles long enough for the filter's steps of 16, within a step or after.
class TextureCellRuns : public ScratchFolder {};

TEST_F(TextureCellRuns, EachIslandListsWhatItsLayersHold) {
    const uint16_t plain = Tools::TileId(0x05, 0, 0);
    const uint16_t problem = Tools::TileId(0x36, 1, 2, 3);
    std::vector<std::vector<Tools::TileBlock>> plans = {
        {{0, 0, 4, {plain, plain, plain, plain, plain, plain, plain, problem}}},
        {{0, 0, 4, {plain, problem, plain, plain}}, {0, 0, 4, {plain, plain, plain, plain}}},
        {{0, 0, 2, {0xA000, 0xA0FF, plain, plain}}},
        {{0, 0, 4, {plain, plain, plain, plain}}},
        {{1, 1, 2, {problem, problem}}, {0, 0, 1, {plain}}},
    };
    // A row of 20 tiles: a step of 16 and 4 after it, the problem tile in either part.
    for (const std::size_t at : {std::size_t{5}, std::size_t{17}}) {
        std::vector<uint16_t> row(20, plain);
        row[at] = problem;
        plans.push_back({{0, 0, 20, row}});
    }
    std::vector<std::filesystem::path> paths;
    for (std::size_t k = 0; k < plans.size(); ++k) {
        Tools::IslandPlan island;
        island.width = 32;
        island.tiles = plans[k];
        paths.emplace_back(Path("island" + std::to_string(k) + ".scp"));
        Tools::WriteBytes(paths.back().string(), Tools::BuildIsland(island));
    }
    for (const GroupSet& groups : {IslandViews::ProblemGroups(), Groups({0xA0}), Groups({0x05}), Groups({0})}) {
        const IslandViews::TextureCellsResult run = IslandViews::FindTextureCellsInIslands(paths, groups, {}, 2);
        ASSERT_EQ(run.islands.size(), paths.size());
        for (std::size_t k = 0; k < paths.size(); ++k) {
            auto s = MapTest::NewState();
            TexGlobals::LoadWholeFile(*s, TexGlobals::IslandSlot, paths[k]);
            TexGlobals::ResetIslandState(*s);
            IslandViews::ProcessBodenTiles(*s, true);
            EXPECT_EQ(run.islands[k], IslandViews::FindTextureCells(*s->IslandGrid, 32, groups)) << "island " << k;
        }
    }
    EXPECT_EQ(IslandViews::FindTextureCellsInIslands(paths, IslandViews::ProblemGroups(), {}, 1).islands[0],
              (std::vector<IslandViews::TextureCell>{{1, 3, static_cast<uint16_t>(problem & ~3u), 3}}));
}

} // namespace
