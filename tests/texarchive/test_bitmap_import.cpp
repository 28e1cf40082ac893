/*
 * Tests the check of a bitmap's header, colour table and pixels, and the step that turns an
 * accepted bitmap into a pending palette and texture. Most tests change a BitmapPlan, build its
 * bytes and pass them to CheckBitmap, directly or through Check. Render turns the report into
 * short strings so that its text and order can be compared whole. The last test passes bytes to
 * TakeBitmap, which writes to a State, and then shows that a refused bitmap leaves that State
 * alone.
 */
#include "texarchive/bitmap_import.h"
#include "texglobals/state.h"
#include "tools/bitmap_file_writer.h"

#include <gtest/gtest.h>

#include <memory>

using TexGlobals::Message;
using TexGlobals::MessageLine;

namespace {

// A line as "<message>:<values>", so whole reports compare at once.
std::string Name(Message message) {
    switch (message) {
    case Message::BitmapSignature:
        return "BM";
    case Message::BitmapNoSignature:
        return "notBM";
    case Message::BitmapPixelOffset:
        return "offset";
    case Message::BitmapInfoHeaderSize:
        return "header";
    case Message::BitmapSize:
        return "size";
    case Message::BitmapBitsPerPixel:
        return "bits";
    case Message::BitmapCompression:
        return "compression";
    case Message::BitmapRefused:
        return "refused";
    case Message::BitmapRefusedSize:
        return "refusedSize";
    case Message::BitmapRefusedFormat:
        return "refusedFormat";
    case Message::BitmapTopDown:
        return "topDown";
    case Message::BitmapTooShort:
        return "tooShort";
    case Message::BitmapNewPalette:
        return "palette";
    // A message these tests don't expect still becomes a string, so it shows up as a difference in
    // the compared report.
    default:
        return "other";
    }
}

std::vector<std::string> Render(const std::vector<MessageLine>& lines) {
    std::vector<std::string> out;
    for (const MessageLine& line : lines) {
        // A line without values ends in the bare colon, as in "refused:".
        out.push_back(Name(line.message) + ":" + TexGlobals::ValuesText(line));
    }
    return out;
}

TexArchive::BitmapCheck Check(const Tools::BitmapPlan& plan) {
    // These bytes are gone once Check returns, so pixels that a test compares afterwards must be
    // held by the result itself.
    const Tools::Bytes bytes = Tools::BuildBitmap(plan);
    return TexArchive::CheckBitmap(bytes);
}

} // namespace

TEST(BitmapImport, ReportsTheHeaderOfAnAcceptedBitmap) {
    const auto check = Check(Tools::PaletteBitmap(256));
    EXPECT_TRUE(check.accepted);
    EXPECT_EQ(Render(check.lines),
              (std::vector<std::string>{"BM:", "offset:1078", "header:40", "size:256, 256", "bits:8", "compression:0"}));
}

TEST(BitmapImport, RefusesWhatIsNotAn8BitBottomUp256Square) {
    struct Case {
        const char* what;
        Tools::BitmapPlan plan;
        std::vector<std::string> report; // the header report
        // A top-down bitmap gets one more line, behind the three refusal lines.
        bool explainsTopDown = false;
    };
    Tools::BitmapPlan trueColour;
    trueColour.bitsPerPixel = 24;
    trueColour.pixels.assign(3 * 65536, 0x40);
    Tools::BitmapPlan runLength = Tools::PaletteBitmap(256);
    runLength.compression = 1;
    Tools::BitmapPlan topDown = Tools::PaletteBitmap(256);
    // A negative height marks rows stored from the top down.
    topDown.height = -256;
    Tools::BitmapPlan narrow = Tools::PaletteBitmap(256);
    narrow.width = 128;
    // The pixels shrink with the width, so the file is as long as its header says and the width
    // alone causes the refusal.
    narrow.pixels.resize(128 * 256);
    const Case cases[] = {
        {"24 bits", trueColour, {"BM:", "offset:54", "header:40", "size:256, 256", "bits:24", "compression:0"}},
        {"run-length 8 bits",
         runLength,
         {"BM:", "offset:1078", "header:40", "size:256, 256", "bits:65544", "compression:1"}},
        {"top-down", topDown, {"BM:", "offset:1078", "header:40", "size:256, -256", "bits:8", "compression:0"}, true},
        {"128 wide", narrow, {"BM:", "offset:1078", "header:40", "size:128, 256", "bits:8", "compression:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = Check(c.plan);
        EXPECT_FALSE(check.accepted);
        std::vector<std::string> expected = c.report;
        // The header report comes in full even for a refused bitmap, and the reasons follow it.
        expected.insert(expected.end(), {"refused:", "refusedSize:", "refusedFormat:"});
        auto lines = Render(check.lines);
        if (c.explainsTopDown) {
            // The size must be right before the last line is looked at and removed, or the
            // comparison below would be against the wrong lines.
            ASSERT_EQ(lines.size(), expected.size() + 1);
            EXPECT_EQ(lines.back(), "topDown:");
            lines.pop_back();
        }
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(check.pixels.empty());
    }

    // Not a bitmap at all, and no bytes at all: the signature line says so.
    Tools::Bytes png = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    // This overwrites the B of the signature and nothing else.
    png[0] = 0x89;
    EXPECT_EQ(Render(TexArchive::CheckBitmap(png).lines).front(), "notBM:");
    // Without any bytes each header value is reported as 0, and the report keeps its usual order
    // and length.
    const auto empty = TexArchive::CheckBitmap({});
    EXPECT_FALSE(empty.accepted);
    EXPECT_EQ(Render(empty.lines), (std::vector<std::string>{"notBM:", "offset:0", "header:0", "size:0, 0", "bits:0",
                                                             "compression:0", "refused:", "refusedSize:", "refusedFormat:"}));
}

// The table starts behind an information header of whatever size the file gives, and the pixels
// start at the stored offset. With a 124-byte header and 16 colours the pixels begin at 14 + 124 +
// 64 = 202, and entries 16 to 255 must be 0, not pixel bytes.
TEST(BitmapImport, TakesTheColourTableAndPixelsWhereTheHeaderSaysTheyAre) {
    struct Case {
        uint32_t infoHeaderSize;
        int colours; // table entries written
        std::size_t gap;
        uint32_t coloursUsed; // the header field
    };
    // As editors write them: a large header with a short table, a gap before the pixels,
    // and a full table whose "colours used" field says less than it holds.
    const Case cases[] = {{40, 256, 0, 256},     {124, 16, 0, 16}, {108, 200, 0, 200}, {40, 2, 6, 2},
                          {124, 256, 1024, 256}, {40, 256, 0, 16}, {124, 256, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.infoHeaderSize << " byte header, " << c.colours << " colours ("
                                        << c.coloursUsed << " used), gap " << c.gap);
        Tools::BitmapPlan plan = Tools::PaletteBitmap(c.colours, c.infoHeaderSize);
        plan.gap = c.gap;
        plan.coloursUsed = c.coloursUsed;
        const auto check = Check(plan);
        ASSERT_TRUE(check.accepted);
        for (int i = 0; i < 256; ++i) {
            // What counts is the number of entries written, not the "colours used" field: in the
            // case with 256 written and 16 used, entry 200 must still be r 200, g 55, b 88 (600 &
            // 0xFF).
            const bool inTable = i < c.colours;
            const uint32_t r = inTable ? static_cast<uint32_t>(i) : 0;
            const uint32_t g = inTable ? 255u - static_cast<uint32_t>(i) : 0;
            const uint32_t b = inTable ? (3u * static_cast<uint32_t>(i)) & 0xFF : 0;
            // Raw colours keep the file's byte order with blue lowest, and display colours have
            // red lowest. The fourth byte is 0 in both.
            ASSERT_EQ(check.rawColours[static_cast<std::size_t>(i)], b | (g << 8) | (r << 16)) << i;
            ASSERT_EQ(check.displayColours[static_cast<std::size_t>(i)], r | (g << 8) | (b << 16)) << i;
        }
        EXPECT_EQ(check.pixels, plan.pixels);
    }
}

TEST(BitmapImport, ColoursUsedZeroMeansAFullTableAndTheFourthByteIsDropped) {
    Tools::BitmapPlan plan = Tools::PaletteBitmap(256, 124);
    plan.coloursUsed = 0;
    plan.colours[255] = Tools::RawColour(1, 2, 3, 0xEE);
    const auto check = Check(plan);
    ASSERT_TRUE(check.accepted);
    EXPECT_EQ(check.rawColours[255], Tools::RawColour(1, 2, 3));
    // Red 1, green 2 and blue 3 with red in the lowest byte; the 0xEE of the table entry must not
    // reach the top byte.
    EXPECT_EQ(check.displayColours[255], 0x030201u);
}

TEST(BitmapImport, RefusesAFileTooShortForItsTableAndPixels) {
    const Tools::Bytes whole = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    struct Case {
        const char* what;
        Tools::Bytes bytes;
    };
    Tools::Bytes farOffset = whole;
    farOffset[10] = 0xFF; // pixel data offset 0xFFFF04FF...
    farOffset[13] = 0xFF;
    Tools::Bytes hugeHeader = whole;
    // Byte 17 is the highest byte of the header size field, which starts at byte 14.
    hugeHeader[17] = 0x80; // information header size of 2 GiB
    // All four keep an acceptable size and format in the header, so only the length check can
    // refuse them. The first has 66613 of the 1078 + 65536 = 66614 bytes needed.
    const Case cases[] = {
        {"one pixel short", Tools::Bytes(whole.begin(), whole.end() - 1)},
        {"header only", Tools::Bytes(whole.begin(), whole.begin() + 54)},
        {"pixel offset beyond the file", farOffset},
        {"header size beyond the file", hugeHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = TexArchive::CheckBitmap(c.bytes);
        EXPECT_FALSE(check.accepted);
        const auto lines = Render(check.lines);
        // Six header lines, three refusal lines and the one that gives the actual and the needed
        // length.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "BM:");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 9),
                  (std::vector<std::string>{"refused:", "refusedSize:", "refusedFormat:"}));
        EXPECT_EQ(check.lines.back().message, Message::BitmapTooShort);
        ASSERT_EQ(check.lines.back().numbers.size(), 2u);
        EXPECT_EQ(check.lines.back().numbers[0], static_cast<int64_t>(c.bytes.size()));
        // Two of the cases need more than 2 GiB, so the needed length must be worked out in a type
        // wider than 32 signed bits; a negative sum would fail here.
        EXPECT_GT(check.lines.back().numbers[1], check.lines.back().numbers[0]);
    }
}

TEST(BitmapImport, TakeFillsThePendingImportWithTheProposedIds) {
    auto s = std::make_unique<TexGlobals::State>();
    Tools::BitmapPlan plan = Tools::PaletteBitmap(16, 124);
    Tools::Bytes bytes = Tools::BuildBitmap(plan);
    // 40 palettes and highest texture 0x7A: palette 41 and texture 0x7B, whatever exists.
    const auto taken = TexArchive::TakeBitmap(*s, bytes, 40, 0x7A, "Bl\xC3\xBCte.bmp");
    ASSERT_TRUE(taken.accepted);
    EXPECT_EQ(Render(taken.lines).back(), "palette:41");
    // Both pointers are read from here on, so the test has to stop if either is empty.
    ASSERT_TRUE(s->NewPalette && s->NewTexture);
    EXPECT_EQ(s->NewPalette->ID, 41);
    EXPECT_EQ(s->NewPalette->RawColours[15], Tools::RawColour(15, 240, 45));
    // The plan has 16 colours, so entry 15 is the last one from the file and entry 16 must be 0.
    EXPECT_EQ(s->NewPalette->RawColours[16], 0u);
    EXPECT_EQ(s->NewTexture->ID, 0x7B);
    EXPECT_EQ(s->NewTexture->PaletteNumber, 41);
    EXPECT_EQ(s->NewTexture->Width, 256);
    EXPECT_EQ(s->NewTexture->Height, 256);
    // The name arrives as UTF-8 and is stored with one byte per character: C3 BC becomes FC.
    EXPECT_EQ(s->NewTexture->Name, "Bl\xFCte.bmp");
    EXPECT_TRUE(std::equal(plan.pixels.begin(), plan.pixels.end(), s->NewTexture->Pixels.begin()));
    // The pixels are the texture's own: the buffer the bitmap came from is reused.
    std::fill(bytes.begin(), bytes.end(), uint8_t{0xEE});
    EXPECT_TRUE(std::equal(plan.pixels.begin(), plan.pixels.end(), s->NewTexture->Pixels.begin()));

    // A refused bitmap leaves the pending import as it was.
    Tools::BitmapPlan wide = Tools::PaletteBitmap(16);
    wide.width = 512;
    // Had this call taken effect, the ids would be 2 and 2, so finding 0x7B and 41 below proves
    // that nothing was replaced.
    const auto refused = TexArchive::TakeBitmap(*s, Tools::BuildBitmap(wide), 1, 1, "other");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(s->NewTexture->ID, 0x7B);
    EXPECT_EQ(s->NewPalette->ID, 41);
    EXPECT_EQ(Render(refused.lines).back(), "refusedFormat:");
}
