// The reset before an island is opened, the city count and the crop names.
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"

#include <gtest/gtest.h>

namespace {

// Fills a fresh State with non-zero values, resets it and reads the same State back, so that a
// zero found afterwards proves the call wrote it. The city count is read from a State of its own,
// before and after records are added, and the crop names are checked byte by byte without a State.
TEST(ResetIslandState, ClearsFourLayersAndTheListsButKeepsTileImageAndCities) {
    TexGlobals::State s;
    TexGlobals::IslandGrid& g = *s.IslandGrid;
    for (int r = 0; r < TexGlobals::IslandGridSize; ++r) {
        for (int c = 0; c < TexGlobals::IslandGridSize; ++c) {
            g.TileTexture[r][c] = 0x1234;
            g.TileRotation[r][c] = 3;
            // The value is 1 at cell 0,0 and grows with row and column, so a cleared cell cannot
            // pass for a kept one.
            g.TileImage[r][c] = static_cast<uint16_t>(r + c + 1);
            g.TileFertility[r][c] = 10;
            g.TileHeight[r][c] = 200;
        }
    }
    s.MineList.push_back(TexGlobals::NewMineRecord());
    s.DepositList.push_back(TexGlobals::NewMineRecord());
    s.CityList.push_back(TexGlobals::NewCityRecord());
    s.IslandClimate = 4;
    s.CropAllowed.fill(-1);

    TexGlobals::ResetIslandState(s);

    bool cleared = true;
    bool imageKept = true;
    for (int r = 0; r < TexGlobals::IslandGridSize; ++r) {
        for (int c = 0; c < TexGlobals::IslandGridSize; ++c) {
            cleared = cleared && g.TileTexture[r][c] == 0 && g.TileRotation[r][c] == 0 &&
                      g.TileFertility[r][c] == 0 && g.TileHeight[r][c] == 0;
            imageKept = imageKept && g.TileImage[r][c] == r + c + 1;
        }
    }
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(imageKept);
    EXPECT_TRUE(s.MineList.empty());
    EXPECT_TRUE(s.DepositList.empty());
    EXPECT_EQ(s.IslandClimate, 0);
    for (int32_t flag : s.CropAllowed) {
        EXPECT_EQ(flag, 0);
    }
    EXPECT_EQ(TexGlobals::CountCities(s), 1);
}

TEST(CountCities, CountsTheList) {
    TexGlobals::State s;
    EXPECT_EQ(TexGlobals::CountCities(s), 0);
    for (int k = 0; k < 3; ++k) {
        s.CityList.push_back(TexGlobals::NewCityRecord());
    }
    EXPECT_EQ(TexGlobals::CountCities(s), 3);
}

// Island files store the crop names in Windows-1252, so the A-umlaut is one byte C4.
TEST(CropNames, HerbsHoldTheSingleByteUmlaut) {
    const std::string& herbs = TexGlobals::CropNames[11];
    // Asserted, not just expected, because herbs[2] is read next. In UTF-8 the umlaut would take
    // the two bytes C3 84 and the size would be 8.
    ASSERT_EQ(herbs.size(), 7u);
    EXPECT_EQ(static_cast<uint8_t>(herbs[2]), 0xC4);
    EXPECT_EQ(herbs.find("\xC3\x84"), std::string::npos);
    for (std::size_t k = 0; k < TexGlobals::CropNames.size(); ++k) {
        for (const char ch : TexGlobals::CropNames[k]) {
            if (k != 11) {
                // The cast matters where char is signed: a byte C4 would compare as -60 there and
                // pass as less than 0x80.
                EXPECT_LT(static_cast<uint8_t>(ch), 0x80) << TexGlobals::CropNames[k];
            }
        }
    }
}

} // namespace
