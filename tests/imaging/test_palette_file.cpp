// Palette files for paint programs: each format written and read back, the exact
// headers, the refusals of the reader, and the names of a folder of palettes.
#include "imaging/palette_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Imaging::PaletteFileFormat;

// Entry i packs blue in the low byte, then green, red and 0xA5 on top. Entry 0 has blue 3, green
// 255 and red 0. Blue, green and red differ from one another in every entry, so a reader or writer
// that swaps two channels fails at once.
std::array<uint32_t, 256> RawColours() {
    std::array<uint32_t, 256> raw{};
    for (uint32_t i = 0; i < 256; ++i) {
        // blue, green, red and a fourth byte that no palette file keeps
        raw[i] = ((i * 7 + 3) & 255) | ((255 - i) << 8) | (i << 16) | (0xA5u << 24);
    }
    return raw;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(PaletteFile, EachFormatReadsBackAsTheSameColoursInRedGreenBlue) {
    const auto raw = RawColours();
    for (const PaletteFileFormat format :
         {PaletteFileFormat::Gpl, PaletteFileFormat::Pal, PaletteFileFormat::Act}) {
        SCOPED_TRACE(Imaging::PaletteFileExtension(format));
        // The bytes go straight from writer to reader without a file name, so the format checked
        // below must be recognised from the content itself.
        const auto read = Imaging::ReadPaletteFile(Imaging::PaletteFileBytes(raw, format, "Palette 7"));
        ASSERT_TRUE(read.ok) << static_cast<int>(read.error.message);
        EXPECT_EQ(read.format, format);
        // The loop below indexes 256 entries, so a shorter list has to end the test here.
        ASSERT_EQ(read.colours.size(), 256u);
        for (std::size_t i = 0; i < 256; ++i) {
            const std::array<uint8_t, 3> rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>((i * 7 + 3) & 255)};
            ASSERT_EQ(read.colours[i], rgb) << "entry " << i;
        }
    }
}

TEST(PaletteFile, WritesTheHeadersPaintProgramsExpect) {
    const auto raw = RawColours();
    const std::string gpl = Text(Imaging::PaletteFileBytes(raw, PaletteFileFormat::Gpl, "Palette\n7"));
    // The 63 characters reach exactly to the end of the first colour line. The line break in the
    // given name must come out as a space, or it would split the Name line in two.
    EXPECT_EQ(gpl.substr(0, 63), "GIMP Palette\nName: Palette 7\nColumns: 16\n#\n  0 255   3\tIndex 0\n");
    EXPECT_TRUE(gpl.ends_with("255   0 252\tIndex 255\n"));
    const std::string pal = Text(Imaging::PaletteFileBytes(raw, PaletteFileFormat::Pal, ""));
    EXPECT_EQ(pal.substr(0, 32), "JASC-PAL\r\n0100\r\n256\r\n0 255 3\r\n1 ");
    // 256 entries of three bytes make 768, so there is no room for a header or a name.
    EXPECT_EQ(Imaging::PaletteFileBytes(raw, PaletteFileFormat::Act, "").size(), 768u);
}

TEST(PaletteFile, RefusesWhatIsNoPaletteWithAReason) {
    using TexGlobals::Message;
    struct Case {
        std::string bytes;
        Message error;
        // The values that go with the message: for the short JASC file the announced count 3 and
        // the 1 entry found, for a bad colour line its number counted from 1.
        std::vector<int64_t> numbers;
    };
    const Case cases[] = {
        {"", Message::PaletteFileEmpty, {}},
        {"hello", Message::PaletteFileUnknown, {}},
        {"JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n", Message::PaletteJascShort, {3, 1}},
        {"JASC-PAL\n0200\n1\n1 2 3\n", Message::PaletteJascNoVersion, {}},
        {"JASC-PAL\n0100\n300\n", Message::PaletteJascBadCount, {}},
        {"JASC-PAL\n0100\n1\n1 256 3\n", Message::PaletteLineNoColour, {4}},
        {"GIMP Palette\nName: x\n1 2\n", Message::PaletteLineNoColour, {3}},
        {"GIMP Palette\n" +
             [] {
                 std::string lines;
                 // One line more than the 256 entries a palette can have.
                 for (int i = 0; i < 257; ++i) {
                     lines += "1 2 3\n";
                 }
                 return lines;
             }(),
         Message::PaletteTooManyColours,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 30));
        const auto read = Imaging::ReadPaletteFile(
            std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error.message, c.error);
        EXPECT_EQ(read.error.numbers, c.numbers);
    }
}

TEST(PaletteFile, FolderNamesHaveTwoDigitsAndNumberRepeatedIds) {
    // The count runs per id, not per neighbour: the last 5 becomes "-3" although 120 stands before
    // it. Names keep the order of the ids, and two digits are a minimum, so 120 keeps all three.
    EXPECT_EQ(Imaging::PaletteFileNames({1, 5, 5, 120, 5}, PaletteFileFormat::Pal),
              (std::vector<std::filesystem::path>{"palette-01.pal", "palette-05.pal", "palette-05-2.pal",
                                                  "palette-120.pal", "palette-05-3.pal"}));
}

} // namespace
