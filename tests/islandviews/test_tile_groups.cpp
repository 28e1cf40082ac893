// Whether a run of tiles holds a group of a set, at every compare width: sets in either
// half of the groups, one group or many, the marked tile at every place of runs shorter
// and longer than a step of 16, and a marked group in a tile's low byte, which is no
// tile's group.
#include "islandviews/tile_groups.h"
#include "texglobals/compare_width.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using TexGlobals::CompareWidth;

std::array<uint8_t, 256> SetOf(std::initializer_list<int> groups) {
    std::array<uint8_t, 256> set{};
    for (const int g : groups) {
        set[static_cast<std::size_t>(g)] = 1;
    }
    return set;
}

TEST(TileGroups, EveryWidthFindsAMarkedTileWhereverItLies) {
    struct WidestAgain {
        ~WidestAgain() { TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64); }
    } widestAgain;
    std::array<uint8_t, 256> many{};
    for (std::size_t g = 3; g < 256; g += 7) {
        many[g] = 1;
    }
    const std::array<uint8_t, 256> sets[] = {SetOf({0x33, 0x36, 0x37, 0x74}), SetOf({0x05}), SetOf({0x80}),
                                             SetOf({0xFF}), SetOf({0x7F, 0x81}), many};
    for (const CompareWidth width : {CompareWidth::Plain, CompareWidth::Bytes16, CompareWidth::Bytes32}) {
        TexGlobals::LimitTagCompareWidth(width);
        for (const auto& set : sets) {
            // An unmarked group with a marked low byte, so only a tile's high byte can hit.
            int plainGroup = 0;
            int markedLow = 0;
            while (set[static_cast<std::size_t>(plainGroup)] != 0) {
                ++plainGroup;
            }
            while (set[static_cast<std::size_t>(markedLow)] == 0) {
                ++markedLow;
            }
            const IslandViews::TileGroupFilter filter(set);
            for (const int n : {0, 1, 15, 16, 17, 40}) {
                std::vector<uint8_t> tiles;
                for (int k = 0; k < n; ++k) {
                    tiles.push_back(static_cast<uint8_t>(markedLow));
                    tiles.push_back(static_cast<uint8_t>(plainGroup));
                }
                tiles.resize(tiles.size() + 2, static_cast<uint8_t>(markedLow)); // a marked byte past the run
                EXPECT_FALSE(filter.AnyOf(tiles.data(), n)) << "n " << n;
                for (int at = 0; at < n; ++at) {
                    std::vector<uint8_t> one = tiles;
                    one[static_cast<std::size_t>(2 * at + 1)] = static_cast<uint8_t>(markedLow);
                    EXPECT_TRUE(filter.AnyOf(one.data(), n)) << "n " << n << " at " << at;
                }
            }
        }
    }
}

} // namespace
