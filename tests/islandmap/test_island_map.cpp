// The island map: where cells land, which cells stay white, turned pictures, marks,
// layer colours and numbers, and drawing any region of the map on its own.
#include "islandmap_test_support.h"

#include "imaging/image_turns.h"
#include "imaging/picture_scale.h"
#include "inselstuff/island_colours.h"
#include "islandmap/island_map_renderer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using IslandViews::IslandMapRenderer;
using IslandViews::MapGeometry;
using IslandViews::MapKind;
using IslandViews::MapStyle;
using Imaging::MapPicture;
using Imaging::PixelRect;
using Imaging::Rgb32;
using MapTest::Corners;

// Pixels are compared as whole 32 bit words, top byte included, so the map has to write FF there.
// Deposit and Mining are the mark colours the tests expect from a MapStyle left at its defaults.
constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Deposit = 0xFFFF0000u;
constexpr uint32_t Mining = 0xFFFF00FFu;

// The bounding box of the pixels of one colour, and how many there are.
struct Spread {
    // Keeps its default value when the colour does not occur, so check count before relying on it.
    // If count equals the area of bounds, the colour fills that rectangle without a gap.
    PixelRect bounds;
    int count = 0;
};
Spread SpreadOf(const MapPicture& map, uint32_t colour) {
    Spread spread;
    // The edges start crossed over, left and top at the far side and right and bottom at -1, so
    // the first matching pixel sets all four.
    int left = map.Width(), top = map.Height(), right = -1, bottom = -1;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            if (map.Pixel(x, y) == colour) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                ++spread.count;
            }
        }
    }
    // With no match the crossed edges would give Corners a rectangle of negative size.
    if (spread.count > 0) {
        spread.bounds = Corners(left, top, right, bottom);
    }
    return spread;
}

// Each test gets its own state, picture list and renderer. Within one test the renderer is used
// for several draws, so anything it keeps from one draw to the next is put to the test as well.
class IslandMap : public ::testing::Test {
  protected:
    MapPicture Draw(int width, int tileSize, MapStyle style = {}) {
        // The geometry takes the side of the map in pixels first, then the number of cells along
        // it: 100 cells of 8 pixels give 800 and 100.
        return renderer.DrawMap(*s, pictures, MapGeometry{width * tileSize, width}, style);
    }

    std::unique_ptr<TexGlobals::State> s = MapTest::NewState();
    IslandViews::ImageDataList pictures;
    IslandMapRenderer renderer;
};

TEST_F(IslandMap, RowsRunAcrossAndColumnsDown) {
    const uint32_t colour = Rgb32(10, 200, 30);
    pictures.Append(0x1A2C, MapTest::Solid(colour));
    MapTest::SetTile(*s, 3, 5, 0x1A2C, 0);
    const MapPicture map = Draw(100, 8);
    ASSERT_EQ(map.Width(), 800);
    ASSERT_EQ(map.Height(), 800);
    const Spread spread = SpreadOf(map, colour);
    // The first index counts across and the second down: cell [3][5] at 8 pixels starts at x = 24,
    // y = 40 and ends at 31, 47. Swapped indices would put it at 40, 24.
    EXPECT_EQ(spread.bounds, Corners(24, 40, 31, 47));
    EXPECT_EQ(spread.count, 64);
    EXPECT_EQ(SpreadOf(map, White).count, 800 * 800 - 64);
}

TEST_F(IslandMap, CellsWithoutTheirOwnPictureStayWhite) {
    struct Case {
        const char* what;
        uint16_t id;
        int position;
        bool drawn;
    };
    const Case cases[] = {
        {"tile ID 256", 256, 0, false},
        {"tile ID 257", 257, 1, true},
        {"picture of another tile at its position (file was missing)", 0x0600, 2, false},
        {"position beyond the list", 0x0700, 9, false},
    };
    // The list positions are 0, 1 and 2 in the order of these calls, and the cases refer to them.
    // Tile 256 has its own picture at its own position and still stays white, which makes 257 the
    // lowest ID drawn here.
    pictures.Append(256, MapTest::Solid(Rgb32(1, 1, 1)));
    pictures.Append(257, MapTest::Solid(Rgb32(2, 2, 2)));
    pictures.Append(0x0500, MapTest::Solid(Rgb32(3, 3, 3)));
    for (const Case& c : cases) {
        MapTest::SetTile(*s, 0, 0, c.id, c.position);
        const MapPicture map = Draw(2, 8);
        // All 64 pixels of the 8 by 8 cell are either white or covered; a partly drawn cell fails
        // both ways.
        EXPECT_EQ(MapTest::CountColour(map, PixelRect{0, 0, 8, 8}, White), c.drawn ? 0 : 64) << c.what;
    }

    // No picture loaded at all: nothing fails, the cell is white.
    IslandViews::ImageDataList none;
    MapTest::SetTile(*s, 0, 0, 0x0600, 0);
    const MapPicture map = renderer.DrawMap(*s, none, MapGeometry{16, 2}, MapStyle{});
    EXPECT_EQ(SpreadOf(map, White).count, 16 * 16);
}

TEST_F(IslandMap, RotationCodesTurnThePicture) {
    // The cells are drawn at 42 pixels, the size of the picture, so no scaling blurs the
    // comparison and each pixel can be checked exactly.
    const Imaging::RgbPicture picture = MapTest::Pattern(42, 42, 5);
    pictures.Append(0x2000, picture);
    for (int rotation = 0; rotation < 4; ++rotation) {
        MapTest::SetTile(*s, rotation, 0, 0x2000, 0, rotation);
    }
    const MapPicture map = Draw(4, 42);
    using Turn = void (*)(Imaging::RgbPicture&);
    // Indexed by rotation code; code 0 has no turn, hence the null entry that the loop tests for.
    const Turn turns[] = {nullptr, Imaging::RotateClockwise, Imaging::RotateHalfTurn,
                          Imaging::RotateAnticlockwise};
    for (int rotation = 0; rotation < 4; ++rotation) {
        // The turns work in place, so each code needs a fresh copy; otherwise the turns would add
        // up.
        Imaging::RgbPicture expected = picture;
        if (turns[rotation] != nullptr) {
            turns[rotation](expected);
        }
        EXPECT_EQ(MapTest::CopyOf(map, PixelRect{rotation * 42, 0, 42, 42}), MapTest::ToMap(expected))
            << "rotation " << rotation;
    }
}

TEST_F(IslandMap, ScaledPicturesFollowTheCellSize) {
    pictures.Append(0x2000, MapTest::Pattern(42, 42, 3));
    for (int r = 0; r < 6; ++r) {
        MapTest::SetTile(*s, r, r, 0x2000, 0, r % 4);
    }
    const MapPicture large = Draw(6, 42);
    // The same renderer goes from 42 to 5 pixels here. Matching a renderer that has drawn nothing
    // yet shows that no picture of the old size is used again.
    const MapPicture small = Draw(6, 5);
    IslandMapRenderer fresh;
    EXPECT_EQ(small, fresh.DrawMap(*s, pictures, MapGeometry{30, 6}, MapStyle{}));
    Imaging::RgbPicture turned = MapTest::Pattern(42, 42, 3);
    Imaging::RotateClockwise(turned); // cell [1][1] has rotation code 1: turned, then scaled
    // The order of the steps matters for this comparison, because scaling first and turning
    // afterwards need not give the same pixels.
    EXPECT_EQ(MapTest::CopyOf(small, PixelRect{5, 5, 5, 5}), MapTest::ToMap(Imaging::ScalePicture(turned, 5, 5)));
    EXPECT_EQ(large.Width(), 252);
    EXPECT_EQ(large.Height(), 252);
}

TEST_F(IslandMap, MarksFillDepositsAndMiningSitesByOrientation) {
    struct Case {
        const char* what;
        float across, down;
        uint8_t orientation;
        PixelRect expected;
    };
    const Case cases[] = {
        {"odd orientation: 2 wide, 3 high", 10.0f, 20.0f, 3, Corners(80, 160, 95, 183)},
        {"even orientation: 3 wide, 2 high", 10.0f, 20.0f, 2, Corners(80, 160, 103, 175)},
        {"fractions are cut toward zero", 2.9f, 0.5f, 1, Corners(23, 4, 38, 27)},
    };
    for (const Case& c : cases) {
        // The state outlives the loop pass, so without clearing, the marks of earlier cases would
        // be counted again.
        s->DepositList.clear();
        s->MineList.clear();
        // Far from all three mining sites, so neither mark covers the other. It is one cell in
        // size and starts at 50.5 * 8 = 404 and 60.25 * 8 = 482.
        MapTest::AddMine(s->DepositList, 50.5f, 60.25f);
        MapTest::AddMine(s->MineList, c.across, c.down, c.orientation);
        const MapPicture map = Draw(100, 8);
        const Spread mining = SpreadOf(map, Mining);
        EXPECT_EQ(mining.bounds, c.expected) << c.what;
        // Together with the bounds this shows a solid rectangle, not just its corners or an
        // outline.
        EXPECT_EQ(mining.count, c.expected.width * c.expected.height) << c.what;
        const Spread deposit = SpreadOf(map, Deposit);
        EXPECT_EQ(deposit.bounds, (PixelRect{404, 482, 8, 8}));
        EXPECT_EQ(deposit.count, 64);
    }
}

TEST_F(IslandMap, MarksUseTheChosenColoursAndNeedDeposits) {
    MapTest::AddMine(s->MineList, 1.0f, 1.0f, 0);
    // There is a mining site but no deposit yet, and so no mark is drawn.
    EXPECT_EQ(SpreadOf(Draw(10, 8), Mining).count, 0);

    // Mining sites are drawn after deposits, over them; hostile positions draw nothing and fail nothing.
    MapTest::AddMine(s->DepositList, 1.0f, 1.0f);
    MapTest::AddMine(s->DepositList, 3.0f, 0.0f);
    // Converting NaN or 1e30 to int is undefined in C++, so such a position has to be dealt with
    // before it becomes a pixel number.
    MapTest::AddMine(s->DepositList, std::numeric_limits<float>::quiet_NaN(), 1e30f);
    MapStyle style;
    style.depositColour = Rgb32(0, 0, 200);
    style.miningColour = Rgb32(0, 200, 0);
    const MapPicture map = Draw(10, 8, style);
    // Orientation 0 is even, so the site is 3 cells wide and 2 high: 24 by 16 pixels from 8, 8. It
    // hides the deposit at the same position, which is why only the deposit at 3, 0 appears in the
    // next check.
    EXPECT_EQ(SpreadOf(map, Rgb32(0, 200, 0)).bounds, (PixelRect{8, 8, 24, 16}));
    EXPECT_EQ(SpreadOf(map, Rgb32(0, 0, 200)).bounds, (PixelRect{24, 0, 8, 8}));
    EXPECT_EQ(SpreadOf(map, Deposit).count + SpreadOf(map, Mining).count, 0);
}

TEST_F(IslandMap, LayerMapsFillCellsWithTheirValuesColour) {
    const InselStuff::IslandColours& colours = InselStuff::IslandColourTables();
    auto& grid = *s->IslandGrid;
    grid.TileFertility[1][2] = 7;
    grid.TileHeight[1][2] = 200;
    // Placed exactly on the cell under test: if a layer map drew it, the mark would cover all 64
    // pixels whose colour is checked.
    MapTest::AddMine(s->DepositList, 1.0f, 2.0f); // marks belong to the texture map alone
    struct Case {
        MapKind kind;
        InselStuff::Rgb cell;
        InselStuff::Rgb zero;
    };
    const Case cases[] = {
        {MapKind::Fertility, colours.FertilityColours[7], colours.FertilityColours[0]},
        {MapKind::Height, colours.HeightColours[200], colours.HeightColours[0]},
    };
    for (const Case& c : cases) {
        MapStyle style;
        style.kind = c.kind;
        // Small enough that no numbers are written, so each cell is one plain colour and whole
        // cells can be counted.
        style.numberTileSize = 8;
        const MapPicture map = Draw(4, 8, style);
        const uint32_t cell = Rgb32(c.cell.r, c.cell.g, c.cell.b);
        EXPECT_EQ(SpreadOf(map, cell).bounds, (PixelRect{8, 16, 8, 8}));
        // The map has 4 by 4 cells, and all but the one set above hold 0.
        EXPECT_EQ(SpreadOf(map, Rgb32(c.zero.r, c.zero.g, c.zero.b)).count, 15 * 64);
    }
}

TEST_F(IslandMap, NumbersAppearAboveTileSize12OnePixelIn) {
    auto& grid = *s->IslandGrid;
    grid.TileFertility[1][1] = 10;
    const InselStuff::Rgb f10 = InselStuff::IslandColourTables().FertilityColours[10];
    for (int tileSize : {12, 13}) {
        MapStyle style;
        style.kind = MapKind::Fertility;
        // The size that decides about numbers is part of the style, apart from the geometry, so
        // both have to be given the same value.
        style.numberTileSize = tileSize;
        const MapPicture map = Draw(3, tileSize, style);
        const PixelRect cell{tileSize, tileSize, tileSize, tileSize};
        if (tileSize == 12) {
            // At 12 the cell is plain, all 12 * 12 = 144 pixels in the layer colour; 13 is the
            // first size with numbers.
            EXPECT_EQ(MapTest::CountColour(map, cell, Rgb32(f10.r, f10.g, f10.b)), 144);
            EXPECT_EQ(SpreadOf(map, White).count, 0);
            continue;
        }
        // "10" in the small digits, one pixel from the cell's corner, whole inside it.
        const Spread white = SpreadOf(MapTest::CopyOf(map, cell), White);
        // Relative to the cell: 7 pixels wide and 5 high, starting one pixel in. The copy leaves
        // out the numbers of the neighbouring cells, which are white as well.
        EXPECT_EQ(white.bounds, Corners(1, 1, 7, 5));
        EXPECT_EQ(white.count, 8 + 12);
    }
}

// Every height is written whole from the smallest cell that shows numbers: "255" has 33
// pixels in the small digits (below 21), 48 in the large ones, 4 x 48 at double size.
TEST_F(IslandMap, ThreeDigitHeightsAreWrittenWhole) {
    auto& grid = *s->IslandGrid;
    grid.TileHeight[1][1] = 255;
    struct Case {
        int tileSize;
        int pixels;
    };
    // The sizes sit at the changes between the digit sets: 13 is the smallest with numbers, 20 the
    // last with small digits, 21 the first with large ones, and 42 shows the doubled ones.
    for (const Case c :
         {Case{13, 33}, Case{16, 33}, Case{20, 33}, Case{21, 48}, Case{30, 48}, Case{42, 192}}) {
        MapStyle style;
        style.kind = MapKind::Height;
        style.numberTileSize = c.tileSize;
        const MapPicture map = Draw(3, c.tileSize, style);
        const PixelRect cell{c.tileSize, c.tileSize, c.tileSize, c.tileSize};
        const Spread white = SpreadOf(MapTest::CopyOf(map, cell), White);
        // Counted in a copy of this cell alone, so a digit that ran over the edge or was painted
        // over by the next cell would leave too few pixels.
        EXPECT_EQ(white.count, c.pixels) << "tile size " << c.tileSize;
        EXPECT_LE(white.bounds.Right(), c.tileSize) << "tile size " << c.tileSize;
        EXPECT_LE(white.bounds.Bottom(), c.tileSize) << "tile size " << c.tileSize;
    }
}

// The highlighted group's cells: an outline in the colour around a fill mixed with it, over
// the picture or the layer colour; other cells as they were. At tile size 2 the outline is
// the whole cell. The current cell gets a ring outside it.
TEST_F(IslandMap, HighlightMarksTheGroupsCellsOverAnyMap) {
    const uint32_t picture = Rgb32(200, 100, 0);
    pictures.Append(0x1A2C, MapTest::Solid(picture));
    pictures.Append(0x1B00, MapTest::Solid(picture));
    MapTest::SetTile(*s, 3, 5, 0x1A2C, 0);
    MapTest::SetTile(*s, 4, 5, 0x1B00, 1);
    MapStyle style;
    // The group is the high byte of the tile ID: 0x1A2C belongs to 1A, while its neighbour 0x1B00
    // has the same picture but belongs to 1B and must not change.
    style.highlightGroups.set(0x1A);
    style.highlightColour = Rgb32(0, 0, 255);
    const int a = IslandViews::HighlightAlpha;
    // Each channel is picture * (256 - a) plus highlight * a, divided by 256. The colours are
    // chosen so that one of the two terms is zero in each channel. If a were 128, red would be 200
    // * 128 >> 8 = 100.
    const uint32_t mixed = Rgb32(200 * (256 - a) >> 8, 100 * (256 - a) >> 8, (255 * a) >> 8);
    for (MapKind kind : {MapKind::Texture, MapKind::Height}) {
        style.kind = kind;
        MapStyle plainStyle;
        plainStyle.kind = kind;
        const MapPicture plain = Draw(10, 20, plainStyle);
        const MapPicture map = Draw(10, 20, style);
        // At 20 pixels, cell [3][5] covers x 60 to 79 and y 100 to 119. These points are its first
        // corner, the second pixel of the outline and its last corner; 70, 110 is in the middle.
        EXPECT_EQ(map.Pixel(60, 100), Rgb32(0, 0, 255));
        EXPECT_EQ(map.Pixel(61, 101), Rgb32(0, 0, 255)); // two pixels wide from 16 on
        EXPECT_EQ(map.Pixel(79, 119), Rgb32(0, 0, 255));
        if (kind == MapKind::Texture) {
            EXPECT_EQ(map.Pixel(70, 110), mixed);
        } else {
            EXPECT_NE(map.Pixel(70, 110), plain.Pixel(70, 110));
        }
        EXPECT_EQ(MapTest::CopyOf(map, PixelRect{80, 100, 20, 20}), MapTest::CopyOf(plain, PixelRect{80, 100, 20, 20}))
            << "group 1B";
        // The outline alone has the pure colour: the 20 by 20 cell less the 16 by 16 inside a two
        // pixel border, 144 pixels. The fill is mixed and so not counted.
        EXPECT_EQ(SpreadOf(map, Rgb32(0, 0, 255)).count, 20 * 20 - 16 * 16);
    }
    style.kind = MapKind::Texture;
    EXPECT_EQ(SpreadOf(Draw(10, 2, style), Rgb32(0, 0, 255)).bounds, (PixelRect{6, 10, 2, 2}));
    // With the groups cleared, any highlight colour left in the picture comes from the ring around
    // the current cell.
    style.highlightGroups.reset();
    style.currentCell = IslandViews::CellPosition{3, 5};
    const MapPicture ring = Draw(10, 20, style);
    EXPECT_EQ(ring.Pixel(70, 110), picture) << "the cell itself is not covered";
    // The cell starts at x = 60, so the ring is coloured 4 pixels outside it and black 6 pixels
    // outside it.
    EXPECT_EQ(ring.Pixel(56, 110), Rgb32(0, 0, 255));
    EXPECT_EQ(ring.Pixel(54, 110), Rgb32(0, 0, 0));
}

TEST_F(IslandMap, AnyRegionMatchesTheWholeMap) {
    std::mt19937 random(7);
    for (int k = 0; k < 5; ++k) {
        // The five IDs run from 0x1000 to 0x1010, all in group 10, so the highlight set further
        // down applies to each cell that has a picture.
        pictures.Append(static_cast<uint16_t>(0x1000 + 4 * k), MapTest::Pattern(42, 42, k));
    }
    auto& grid = *s->IslandGrid;
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 30; ++c) {
            const int k = static_cast<int>(random() % 6); // 5: no picture
            // For k = 5 the ID is 0 while the position, 5 % 5 = 0, still names a picture, so the
            // cell must stay white because of its ID and not for want of a picture.
            MapTest::SetTile(*s, r, c, k < 5 ? static_cast<uint16_t>(0x1000 + 4 * k) : 0, k % 5,
                             static_cast<int>(random() % 4));
            grid.TileFertility[r][c] = static_cast<uint8_t>(random() % 11);
            grid.TileHeight[r][c] = static_cast<uint8_t>(random() % 256);
        }
    }
    MapTest::AddMine(s->DepositList, 3.5f, 4.25f);
    // Orientation 1 makes it 3 cells high, from 27.5 to 30.5 on a map that ends at 30.
    MapTest::AddMine(s->MineList, 28.0f, 27.5f, 1); // runs past the map's edge
    for (MapKind kind : {MapKind::Texture, MapKind::Fertility, MapKind::Height}) {
        MapStyle style;
        style.kind = kind;
        style.numberTileSize = 14;
        style.highlightGroups.set(0x10);
        style.currentCell = IslandViews::CellPosition{29, 3}; // its ring runs past the map's edge
        const MapGeometry geometry{30 * 14, 30};
        const MapPicture whole = renderer.DrawMap(*s, pictures, geometry, style);
        for (int k = 0; k < 8; ++k) {
            // The map is 420 pixels wide and corners range from -20 to 419, so regions can hang
            // over each edge. The values in the braces are evaluated from left to right, so the
            // fixed seed gives the same regions in each run.
            const PixelRect region{static_cast<int>(random() % 440) - 20, static_cast<int>(random() % 440) - 20,
                                   1 + static_cast<int>(random() % 120), 1 + static_cast<int>(random() % 120)};
            // Filled with a colour the map does not use, so pixels the renderer leaves alone can
            // be told from those it draws.
            MapPicture part(region.width, region.height, Rgb32(1, 2, 3));
            renderer.DrawRegion(*s, pictures, geometry, style, region, part.View());
            const PixelRect inside = region.Intersected(PixelRect{0, 0, whole.Width(), whole.Height()});
            // The same area in the coordinates of part, whose 0, 0 is the region's corner. A
            // region starting at -5 with width 20 has its inside at map x 0 to 14, which is x 5 to
            // 19 in part.
            const PixelRect insidePart{inside.left - region.left, inside.top - region.top, inside.width,
                                       inside.height};
            EXPECT_EQ(MapTest::CopyOf(part, insidePart), MapTest::CopyOf(whole, inside))
                << "kind " << static_cast<int>(kind) << " region " << region.left << "," << region.top;
            // Exactly the pixels outside the map keep the fill: one more would be a gap in the
            // drawing, one fewer a write beyond the map's edge.
            EXPECT_EQ(SpreadOf(part, Rgb32(1, 2, 3)).count,
                      region.width * region.height - inside.width * inside.height);
        }
    }
}

} // namespace
