// Reading BMP and PNG pictures, and scaling pictures.
#include "imaging_test_support.h"

#include "imaging/bmp_writer.h"
#include "imaging/picture_reader.h"
#include "imaging/picture_scale.h"
#include "imaging/png_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Imaging::PictureFileFormat;
using Imaging::RgbPicture;

RgbPicture Pattern(int width, int height) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, Imaging::Rgb32(x * 9, y * 13, (x + y) * 5));
        }
    }
    return picture;
}

TEST(DecodePicture, ReadsWhatTheWritersWriteAndRefusesTheOtherKindAndOversizedPictures) {
    const RgbPicture picture = Pattern(7, 5);
    const std::vector<uint8_t> bmp = Imaging::EncodeBmp24(picture);
    const std::vector<uint8_t> png = Imaging::EncodeRgbPng(picture);
    EXPECT_EQ(Imaging::DecodePicture(bmp, PictureFileFormat::Bmp, 4096), picture);
    EXPECT_EQ(Imaging::DecodePicture(png, PictureFileFormat::Png, 4096), picture);
    // The name's kind decides: a PNG named ".bmp" is no BMP, and the other way round.
    EXPECT_TRUE(Imaging::DecodePicture(png, PictureFileFormat::Bmp, 4096).IsNull());
    EXPECT_TRUE(Imaging::DecodePicture(bmp, PictureFileFormat::Png, 4096).IsNull());
    // A side above the limit is refused before any pixel is read.
    EXPECT_TRUE(Imaging::DecodePicture(bmp, PictureFileFormat::Bmp, 6).IsNull());
    EXPECT_FALSE(Imaging::DecodePicture(bmp, PictureFileFormat::Bmp, 7).IsNull());
    // Cut files and noise are refused, not read past their end.
    for (std::size_t keep : {std::size_t{0}, std::size_t{2}, std::size_t{30}, bmp.size() - 1}) {
        EXPECT_TRUE(Imaging::DecodePicture(std::span(bmp).first(keep), PictureFileFormat::Bmp, 4096).IsNull())
            << keep;
    }
    for (std::size_t keep : {std::size_t{8}, std::size_t{40}, png.size() - 13}) {
        EXPECT_TRUE(Imaging::DecodePicture(std::span(png).first(keep), PictureFileFormat::Png, 4096).IsNull())
            << keep;
    }
    // A chunk that claims more bytes than the file holds (here the first after the
    // header, claiming 2 GB) is refused before anything is decoded.
    std::vector<uint8_t> claiming = png;
    const std::size_t second = 8 + 12 + 13;
    claiming[second] = 0x7F;
    claiming[second + 1] = claiming[second + 2] = claiming[second + 3] = 0xFF;
    EXPECT_TRUE(Imaging::DecodePicture(claiming, PictureFileFormat::Png, 4096).IsNull());
}

TEST(DecodePicture, GreyPaletteAndAlphaPngsBecomeRgb) {
    // A 2 x 1 picture in each colour type: its two pixels as the file holds them, and the
    // RGB the reader must give (alpha dropped, grey spread, the palette looked up).
    struct Case {
        const char* name;
        uint8_t colourType;
        std::vector<uint8_t> row;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"grey", 0, {10, 200}, Imaging::Rgb32(10, 10, 10), Imaging::Rgb32(200, 200, 200)},
        {"palette", 3, {1, 0}, Imaging::Rgb32(4, 5, 6), Imaging::Rgb32(1, 2, 3)},
        {"grey and alpha", 4, {10, 0, 200, 255}, Imaging::Rgb32(10, 10, 10), Imaging::Rgb32(200, 200, 200)},
        {"truecolour and alpha", 6, {1, 2, 3, 0, 7, 8, 9, 128}, Imaging::Rgb32(1, 2, 3), Imaging::Rgb32(7, 8, 9)},
    };
    for (const Case& c : cases) {
        Imaging::PngPlan plan;
        plan.width = 2;
        plan.height = 1;
        plan.colourType = c.colourType;
        plan.rows = c.row;
        plan.paletteEntries = 2;
        plan.palette[0] = 1, plan.palette[1] = 2, plan.palette[2] = 3;
        plan.palette[3] = 4, plan.palette[4] = 5, plan.palette[5] = 6;
        const RgbPicture read = Imaging::DecodePicture(Imaging::EncodePng(plan), PictureFileFormat::Png, 4096);
        ASSERT_EQ(read.Width(), 2) << c.name;
        EXPECT_EQ(read.Pixel(0, 0), c.left) << c.name;
        EXPECT_EQ(read.Pixel(1, 0), c.right) << c.name;
    }
}

TEST(ScalePicture, KeepsTheSizeItIsAskedForAndMixesOnlyNeighbours) {
    const RgbPicture source = Pattern(42, 42);
    EXPECT_EQ(Imaging::ScalePicture(source, 42, 42), source);
    EXPECT_TRUE(Imaging::ScalePicture(RgbPicture(), 5, 5).IsNull());
    EXPECT_TRUE(Imaging::ScalePicture(source, 0, 5).IsNull());
    for (const int side : {1, 2, 7, 21, 24, 41, 60}) {
        const RgbPicture scaled = Imaging::ScalePicture(source, side, side);
        ASSERT_EQ(scaled.Width(), side);
        ASSERT_EQ(scaled.Height(), side);
    }
    // A picture of one colour stays that colour at every size.
    RgbPicture flat(42, 42);
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 42; ++x) {
            flat.SetPixel(x, y, Imaging::Rgb32(90, 160, 30));
        }
    }
    for (const int side : {3, 20, 30, 50}) {
        const RgbPicture scaled = Imaging::ScalePicture(flat, side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                ASSERT_EQ(scaled.Pixel(x, y), Imaging::Rgb32(90, 160, 30)) << side << ": " << x << ", " << y;
            }
        }
    }
    // Halving averages each 2 x 2 block: left half black, right half white stays split.
    RgbPicture halves(4, 2);
    for (int y = 0; y < 2; ++y) {
        halves.SetPixel(2, y, Imaging::Rgb32(255, 255, 255));
        halves.SetPixel(3, y, Imaging::Rgb32(255, 255, 255));
    }
    const RgbPicture half = Imaging::ScalePicture(halves, 2, 1);
    EXPECT_EQ(half.Pixel(0, 0), Imaging::Rgb32(0, 0, 0));
    EXPECT_EQ(half.Pixel(1, 0), Imaging::Rgb32(255, 255, 255));
    // A stripe of two columns shrunk to one gives their mean.
    RgbPicture stripe(2, 1);
    stripe.SetPixel(0, 0, Imaging::Rgb32(100, 0, 50));
    stripe.SetPixel(1, 0, Imaging::Rgb32(200, 100, 150));
    EXPECT_EQ(Imaging::ScalePicture(stripe, 1, 1).Pixel(0, 0), Imaging::Rgb32(150, 50, 100));
}

} // namespace
