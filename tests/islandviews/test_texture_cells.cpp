// Group lists as the user writes them, and the cells of the map that hold a group.
#include "islandviews_test_support.h"

#include "islandviews/texture_cells.h"

#include <gtest/gtest.h>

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

} // namespace
