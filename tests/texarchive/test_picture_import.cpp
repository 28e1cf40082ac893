// Importing one picture saved as BMP, PNG and GIF: the same texture and palette from
// each, and the reasons of the refusals.
#include "picture_fixtures.h"

#include "texarchive/bitmap_import.h"
#include "texglobals/state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PictureFixtures;

// The BMP result serves as the reference, and each PNG and GIF variant of the same picture must
// match it in pixels and in both colour tables. Depth, interlacing and the place of the GIF's
// table may therefore change only how the bytes are read, not what comes out.
TEST(PictureImport, BmpPngAndGifOfOnePictureGiveTheSameTextureAndPalette) {
    const Picture picture = Pattern16();
    const Tools::Bytes bmp = AsBmp(picture);
    const TexArchive::BitmapCheck reference = TexArchive::CheckPicture(bmp);
    ASSERT_TRUE(reference.accepted);
    // The short table's other entries are black, as the BMP road leaves them.
    EXPECT_EQ(reference.rawColours[16], 0u);
    // A raw colour packs three bytes into one integer: 17 in bits 16 to 23, 241 in bits 8 to 15
    // and 10 in the lowest eight, together 0x11F10A. The three values differ, so a decoder that
    // swaps two channels cannot pass.
    EXPECT_EQ(reference.rawColours[1], (17u << 16) | (241u << 8) | 10u);

    struct Case {
        const char* what;
        Tools::Bytes bytes;
        TexArchive::PictureFormat format;
    };
    const Case cases[] = {
        {"PNG 8 bits", AsPng(picture, 8), TexArchive::PictureFormat::Png},
        {"PNG 4 bits", AsPng(picture, 4), TexArchive::PictureFormat::Png},
        {"PNG 8 bits interlaced", AsPng(picture, 8, true), TexArchive::PictureFormat::Png},
        {"PNG 4 bits interlaced", AsPng(picture, 4, true), TexArchive::PictureFormat::Png},
        {"GIF", AsGif(picture), TexArchive::PictureFormat::Gif},
        {"GIF interlaced", AsGif(picture, true), TexArchive::PictureFormat::Gif},
        {"GIF with a local table", AsGif({GifFrame{0, 0, false, picture, true}}),
         TexArchive::PictureFormat::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexArchive::BitmapCheck check = TexArchive::CheckPicture(c.bytes);
        ASSERT_TRUE(check.accepted) << static_cast<int>(check.refusal.message);
        EXPECT_EQ(check.format, c.format);
        EXPECT_EQ(check.pixels, reference.pixels);
        EXPECT_EQ(check.rawColours, reference.rawColours);
        EXPECT_EQ(check.displayColours, reference.displayColours);
        EXPECT_TRUE(check.warnings.empty());

        // Taken as the pending import, with the name given and the IDs proposed.
        auto s = std::make_unique<TexGlobals::State>();
        // The two numbers are the highest palette and texture IDs in use, and the import proposes
        // the next ones: 40 leads to palette 41, 0x7A to texture 0x7B.
        const auto taken = TexArchive::TakeBitmap(*s, c.bytes, 40, 0x7A, "Blume.png");
        ASSERT_TRUE(taken.accepted);
        EXPECT_EQ(s->NewPalette->ID, 41);
        EXPECT_EQ(s->NewTexture->ID, 0x7B);
        EXPECT_EQ(s->NewTexture->Name, "Blume.png");
        EXPECT_EQ(s->NewPalette->RawColours, reference.rawColours);
        const auto pixels = s->NewTexture->Pixels.view();
        // Given both ends of both ranges, std::equal compares the lengths too, so missing or
        // surplus pixels fail as well as wrong ones.
        EXPECT_TRUE(
            std::equal(pixels.begin(), pixels.end(), reference.pixels.begin(), reference.pixels.end()));
    }
}

TEST(PictureImport, LowDepthsExpandToIndices) {
    // 1 and 2 bits per index: a picture of 2 and 4 colours.
    for (const uint8_t depth : {uint8_t{1}, uint8_t{2}}) {
        Picture picture = Pattern16();
        // Depth 1 leaves 2 colours, depth 2 leaves 4.
        const int colours = 1 << depth;
        for (uint8_t& index : picture.indices) {
            // The modulo folds the indices into the shortened table: index 7 becomes 1 at one bit
            // and 3 at two bits. Without it an index could name a colour that the resize below
            // removes.
            index = static_cast<uint8_t>(index % colours);
        }
        picture.colours.resize(static_cast<std::size_t>(colours));
        const auto png = TexArchive::CheckPicture(AsPng(picture, depth));
        const auto bmp = TexArchive::CheckPicture(AsBmp(picture));
        ASSERT_TRUE(png.accepted) << static_cast<int>(png.refusal.message);
        EXPECT_EQ(png.pixels, bmp.pixels) << int{depth} << " bits";
        EXPECT_EQ(png.rawColours, bmp.rawColours);
    }
}

TEST(PictureImport, RefusesWhatCannotBeATextureWithAReason) {
    const Picture picture = Pattern16();
    const Tools::Bytes png = AsPng(picture);
    // Half of the bytes are kept, so the start still identifies the format while the rest of the
    // stream is missing.
    Tools::Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    Tools::Bytes flipped = png;
    flipped[png.size() / 2] ^= 0x40; // inside the pixel data: its checksum fails
    const Tools::Bytes gif = AsGif(picture);
    const Tools::Bytes gifCut(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(gif.size() / 2));
    using TexGlobals::Message;
    struct Case {
        const char* what;
        Tools::Bytes bytes;
        Message refusal;
        // The values the message carries: width and height for a wrong PNG size, then for a GIF
        // frame also its left and top offset, as in {256, 248, 0, 8}.
        std::vector<int64_t> numbers;
        // Set only in the rows refused for size or placement; the others keep the default and so
        // check that the flag stays off.
        bool wrongSize = false;
    };
    const Case cases[] = {
        {"truecolour", PlainPng(2), Message::PictureTruecolour, {}},
        {"greyscale", PlainPng(0), Message::PictureGreyscale, {}},
        {"PNG 128 wide", AsPng(Pattern16(128, 256)), Message::PictureWrongSize, {128, 256}, true},
        {"PNG cut short", cut, Message::PngDamaged, {}},
        {"PNG with a wrong checksum", flipped, Message::PngDamaged, {}},
        {"GIF frame 128 x 128",
         AsGif(Pattern16(128, 128)),
         Message::GifFrameMisplaced,
         {128, 128, 0, 0},
         true},
        {"GIF frame offset",
         AsGif({GifFrame{0, 8, false, Pattern16(256, 248)}}),
         Message::GifFrameMisplaced,
         {256, 248, 0, 8},
         true},
        {"GIF cut short", gifCut, Message::GifDamaged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexArchive::BitmapCheck check = TexArchive::CheckPicture(c.bytes);
        EXPECT_FALSE(check.accepted);
        EXPECT_EQ(check.refusal.message, c.refusal);
        EXPECT_EQ(check.refusal.numbers, c.numbers);
        // A damaged file's reason is the decoder's own words.
        EXPECT_EQ(check.refusal.text.empty(),
                  c.refusal != Message::PngDamaged && c.refusal != Message::GifDamaged);
        EXPECT_EQ(check.wrongSize, c.wrongSize);
        // The description leads; the refusal's closing lines and the reason end the report.
        ASSERT_GE(check.lines.size(), 5u);
        // The first letter of the case name picks the expected description, and the test is
        // case-sensitive: "greyscale" begins with a small g and counts as PNG. A new GIF row needs
        // a name with a capital G, a new PNG row one without.
        EXPECT_EQ(check.lines.front().message, c.what[0] == 'G' ? Message::GifPicture : Message::PngPicture);
        const std::size_t n = check.lines.size();
        // With at least five lines, n - 4 is 1 or more, so the description in front is never taken
        // for one of the four closing lines.
        EXPECT_EQ(check.lines[n - 4].message, Message::BitmapRefused);
        EXPECT_EQ(check.lines[n - 3].message, Message::BitmapRefusedSize);
        EXPECT_EQ(check.lines[n - 2].message, Message::BitmapRefusedFormat);
        EXPECT_EQ(check.lines.back(), check.refusal);
        auto s = std::make_unique<TexGlobals::State>();
        EXPECT_FALSE(TexArchive::TakeBitmap(*s, c.bytes, 1, 1, "x").accepted);
        // The state is fresh, so a null NewTexture shows that a refused picture leaves no
        // half-made pending import.
        EXPECT_EQ(s->NewTexture, nullptr);
    }
}

TEST(PictureImport, AGifOfSeveralFramesGivesItsFirstWithAWarning) {
    const Picture first = Pattern16();
    Picture second = first;
    for (uint8_t& index : second.indices) {
        // The second frame covers the same area with a single index, so painting it over the first
        // would change the pixels compared below.
        index = 3;
    }
    const auto check =
        TexArchive::CheckPicture(AsGif({GifFrame{0, 0, false, first}, GifFrame{0, 0, false, second}}));
    ASSERT_TRUE(check.accepted);
    EXPECT_EQ(check.pixels, TexArchive::CheckPicture(AsBmp(first)).pixels);
    const TexGlobals::MessageLine furtherFrames{TexGlobals::Message::GifFurtherFrames, {}, {}};
    // The whole vector is compared: one warning for the further frame, without numbers or text,
    // and nothing besides.
    EXPECT_EQ(check.warnings, std::vector<TexGlobals::MessageLine>{furtherFrames});
    EXPECT_EQ(check.lines.back(), furtherFrames);
}

} // namespace
