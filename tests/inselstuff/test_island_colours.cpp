// The height and fertility colour ramps.
#include "inselstuff/island_colours.h"

#include <gtest/gtest.h>

namespace {

using InselStuff::Rgb;

// Checks both sides of each seam in the height ramp. The expected values fit three pieces: 1 to 80
// doubled (80 gives 160), 81 to 169 plus 80 (169 gives 249), and from 170 the height itself, so
// brightness drops from 249 to 170 there.
TEST(IslandColours, HeightRampsAndTheirSeams) {
    const InselStuff::IslandColours colours = InselStuff::InitIslandColours();
    const struct {
        int height;
        Rgb colour;
    } cases[] = {{0, {0, 0, 0}},       {1, {2, 2, 0}},       {80, {160, 160, 0}}, {81, {161, 161, 0}},
                 {169, {249, 249, 0}}, {170, {170, 170, 0}}, {255, {255, 255, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(colours.HeightColours[static_cast<std::size_t>(c.height)], c.colour)
            << "height " << c.height;
    }
}

// The three greens fit 55 + 20 * fertility: 1 gives 75 and 10 gives 255, the top of the byte
// range.
TEST(IslandColours, FertilityGreens) {
    const InselStuff::IslandColours colours = InselStuff::InitIslandColours();
    EXPECT_EQ(colours.FertilityColours[0], (Rgb{0, 55, 0}));
    EXPECT_EQ(colours.FertilityColours[1], (Rgb{0, 75, 0}));
    EXPECT_EQ(colours.FertilityColours[10], (Rgb{0, 255, 0}));
}

TEST(IslandColours, SharedTablesEqualAFreshBuild) {
    const InselStuff::IslandColours fresh = InselStuff::InitIslandColours();
    EXPECT_EQ(InselStuff::IslandColourTables().HeightColours, fresh.HeightColours);
    EXPECT_EQ(InselStuff::IslandColourTables().FertilityColours, fresh.FertilityColours);
    // Compares addresses: repeated calls must hand out the same object, not equal copies.
    EXPECT_EQ(&InselStuff::IslandColourTables(), &InselStuff::IslandColourTables());
}

} // namespace
