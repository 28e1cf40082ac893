// Texture pictures and quarters, and the three in-place turns.
#include "imaging_test_support.h"

#include "imaging/image_turns.h"
#include "imaging/texture_render.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ImagingTest;

// Every pixel of picture must be the entry colour of the byte expected(x, y).
void ExpectPicture(const Imaging::RgbPicture& picture, int width, int height,
                   const std::function<int(int, int)>& expected) {
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next picture.
    // Checking the size first keeps the loops inside the picture.
    ASSERT_EQ(picture.Width(), width);
    ASSERT_EQ(picture.Height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = expected(x, y);
            ASSERT_EQ(picture.Pixel(x, y), EntryColour(index)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(RenderTexturePictures, FullPictureAndQuartersFollowTheBlock) {
    // Block rows run bottom to top, so picture row y is block row 255 - y. The top quarters start
    // at block row 255 and the bottom ones at 127; the right quarters add 128 to the column. Pixel
    // (0, 0) of tr is therefore row 255, column 128.
    const Imaging::PixelBlock block = RandomBlock(7);
    const Imaging::TexturePictures p = Imaging::RenderTexturePictures(block, DistinctDisplayColours());
    ExpectPicture(p.full, 256, 256, [&](int x, int y) { return BlockAt(block, 255 - y, x); });
    ExpectPicture(p.tl, 128, 128, [&](int x, int y) { return BlockAt(block, 255 - y, x); });
    ExpectPicture(p.tr, 128, 128, [&](int x, int y) { return BlockAt(block, 255 - y, 128 + x); });
    ExpectPicture(p.bl, 128, 128, [&](int x, int y) { return BlockAt(block, 127 - y, x); });
    ExpectPicture(p.br, 128, 128, [&](int x, int y) { return BlockAt(block, 127 - y, 128 + x); });
}

TEST(RenderTexturePictures, FirstBlockRowIsTheBottomRow) {
    Imaging::PixelBlock block{};
    block.fill(1);
    // The first 256 bytes are block row 0, which shows at y = 255 of the full picture and at y =
    // 127 of both bottom quarters. The top quarters must not see it.
    std::fill(block.begin(), block.begin() + 256, uint8_t{0});
    const Imaging::TexturePictures p = Imaging::RenderTexturePictures(block, DistinctDisplayColours());
    ExpectPicture(p.full, 256, 256, [](int, int y) { return y == 255 ? 0 : 1; });
    ExpectPicture(p.bl, 128, 128, [](int, int y) { return y == 127 ? 0 : 1; });
    ExpectPicture(p.br, 128, 128, [](int, int y) { return y == 127 ? 0 : 1; });
    ExpectPicture(p.tl, 128, 128, [](int, int) { return 1; });
    ExpectPicture(p.tr, 128, 128, [](int, int) { return 1; });
}

TEST(RenderTexturePictures, SingleBytesLandAtTheQuarterCorners) {
    struct Case {
        std::size_t byte;
        const Imaging::RgbPicture Imaging::TexturePictures::*quarter;
    };
    // Byte 128 is row 0, column 128, and so belongs to br at y = 127 - 0. Byte 32768 is 128 * 256,
    // row 128, column 0, and belongs to tl at y = 255 - 128 = 127. Both land in the lower left
    // corner of their quarter.
    for (const Case c : {Case{128, &Imaging::TexturePictures::br}, Case{32768, &Imaging::TexturePictures::tl}}) {
        Imaging::PixelBlock block{};
        block[c.byte] = 1;
        const Imaging::TexturePictures p = Imaging::RenderTexturePictures(block, DistinctDisplayColours());
        ExpectPicture(p.*c.quarter, 128, 128, [](int x, int y) { return x == 0 && y == 127 ? 1 : 0; });
    }
}

TEST(RenderTexturePictures, EveryRowShowsAllEntriesUnscaledAndEntryZeroIsOpaque) {
    Imaging::PixelBlock block{};
    for (std::size_t k = 0; k < block.size(); ++k) {
        // A row is 256 bytes long, so the byte in column x is x in every row and pixel x must show
        // entry x.
        block[k] = static_cast<uint8_t>(k % 256);
    }
    Imaging::ColourTable colours = DistinctDisplayColours();
    colours[0] = 0xFF000000u; // black with a full fourth byte: still drawn as plain black
    const Imaging::TexturePictures p = Imaging::RenderTexturePictures(block, colours);
    // Steps of 51 test six rows, with the first (0) and the last (255) among them.
    for (int y = 0; y < 256; y += 51) {
        EXPECT_EQ(p.full.Pixel(0, y), Imaging::Rgb32(0, 0, 0));
        // Starts at 1 because entry 0 was replaced above and no longer has its EntryColour.
        for (int x = 1; x < 256; ++x) {
            ASSERT_EQ(p.full.Pixel(x, y), EntryColour(x)) << x << ", " << y;
        }
    }
}

TEST(GreyColours, EntryIIsGreyIWithAZeroFourthByte) {
    for (const auto* table : {&Imaging::GreyDisplayColours(), &Imaging::GreyRawColours()}) {
        for (uint32_t i = 0; i < 256; ++i) {
            // All three colour bytes are equal, for example 0x121212 for entry 0x12, so one
            // formula fits both tables whatever their channel order.
            ASSERT_EQ((*table)[i], i | (i << 8) | (i << 16));
        }
    }
}

struct Point {
    int x;
    int y;
};

// A picture whose pixel (x, y) tells its own coordinates.
Imaging::RgbPicture CoordinatePicture(int width, int height) {
    // Red holds x and green holds y, so each pixel is unique as long as both sides are at most
    // 256. A wrong pixel after a turn then tells where it came from.
    Imaging::RgbPicture image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, Imaging::Rgb32(x, y, 200));
        }
    }
    return image;
}

struct TurnCase {
    const char* name;
    void (*turn)(Imaging::RgbPicture&);
    // True for the quarter turns, where a W x H picture becomes H x W.
    bool swapsSize;
    // Source pixel for result pixel (x, y) of a W x H source.
    Point (*source)(int x, int y, int w, int h);
};

// Each formula goes backwards, from a result pixel to its source. For a 5 x 3 source turned
// anticlockwise, result (0, 0) comes from (5 - 1 - 0, 0) = (4, 0), the upper right corner.
const TurnCase TurnCases[] = {
    {"clockwise", Imaging::RotateClockwise, true, [](int x, int y, int, int h) { return Point{y, h - 1 - x}; }},
    {"half", Imaging::RotateHalfTurn, false, [](int x, int y, int w, int h) { return Point{w - 1 - x, h - 1 - y}; }},
    {"anticlockwise", Imaging::RotateAnticlockwise, true, [](int x, int y, int w, int) { return Point{w - 1 - y, x}; }},
};

TEST(Turns, MapEveryPixelAsTheTableSays) {
    // Widths whose rows need padding to 4 bytes, and a square.
    for (const Point size : {Point{5, 3}, Point{3, 7}, Point{42, 42}, Point{1, 4}}) {
        for (const TurnCase& c : TurnCases) {
            Imaging::RgbPicture image = CoordinatePicture(size.x, size.y);
            c.turn(image);
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
            // The size must be right before pixels are compared, since the source formulas give
            // points inside the source only for the turned size.
            ASSERT_EQ(image.Width(), c.swapsSize ? size.y : size.x);
            ASSERT_EQ(image.Height(), c.swapsSize ? size.x : size.y);
            for (int y = 0; y < image.Height(); ++y) {
                for (int x = 0; x < image.Width(); ++x) {
                    // The formula takes the size before the turn; image already has the new one.
                    const Point from = c.source(x, y, size.x, size.y);
                    ASSERT_EQ(image.Pixel(x, y), Imaging::Rgb32(from.x, from.y, 200)) << x << ", " << y;
                }
            }
        }
    }
}

TEST(Turns, ClockwiseOfThreeByTwoPutsTheLeftColumnBottomUpInTheTopRow) {
    Imaging::RgbPicture image = CoordinatePicture(3, 2);
    Imaging::RotateClockwise(image);
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 3);
    // The left column holds (0, 0) above (0, 1). Read from the bottom up it gives (0, 1) and then
    // (0, 0) in the top row.
    EXPECT_EQ(image.Pixel(0, 0), Imaging::Rgb32(0, 1, 200));
    EXPECT_EQ(image.Pixel(1, 0), Imaging::Rgb32(0, 0, 200));
}

TEST(Turns, RoundTripsGiveTheFirstPictureBack) {
    const Imaging::RgbPicture original = CoordinatePicture(7, 4);
    // The turns of each sequence add up to 0 or 360 degrees. With 7 x 4 pixels a quarter turn
    // changes the shape, so the size has to come back as well as the pixels.
    const std::vector<std::vector<void (*)(Imaging::RgbPicture&)>> sequences = {
        {Imaging::RotateClockwise, Imaging::RotateClockwise, Imaging::RotateClockwise, Imaging::RotateClockwise},
        {Imaging::RotateHalfTurn, Imaging::RotateHalfTurn},
        {Imaging::RotateClockwise, Imaging::RotateAnticlockwise},
        {Imaging::RotateAnticlockwise, Imaging::RotateClockwise},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        // The turns change their argument in place, so each sequence starts from a fresh copy.
        Imaging::RgbPicture image = original;
        for (auto turn : sequences[i]) {
            turn(image);
        }
        EXPECT_EQ(image, original) << "sequence " << i;
    }
}

TEST(Turns, EmptyPictureStaysEmpty) {
    for (const TurnCase& c : TurnCases) {
        // A default picture has no pixels; each turn must accept it and leave it null.
        Imaging::RgbPicture image;
        c.turn(image);
        EXPECT_TRUE(image.IsNull()) << c.name;
    }
}

} // namespace
