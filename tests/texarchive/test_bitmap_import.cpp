#include "texarchive/bitmap_import.h"
#include "texglobals/state.h"
#include "tools/bitmap_file_writer.h"

#include <gtest/gtest.h>

#include <memory>

using TexArchive::ReportLine;

namespace {

// A line as "<main string>:<value>", or the own text, so whole reports compare at once.
std::vector<std::string> Render(const std::vector<ReportLine>& lines) {
    std::vector<std::string> out;
    for (const ReportLine& line : lines) {
        out.push_back(line.mainString >= 0 ? std::to_string(line.mainString) + ":" + line.text : line.text);
    }
    return out;
}

TexArchive::BitmapCheck Check(const Tools::BitmapPlan& plan) {
    const Tools::Bytes bytes = Tools::BuildBitmap(plan);
    return TexArchive::CheckBitmap(bytes);
}

} // namespace

TEST(BitmapImport, ReportsTheHeaderOfAnAcceptedBitmap) {
    const auto check = Check(Tools::PaletteBitmap(256));
    EXPECT_TRUE(check.accepted);
    EXPECT_EQ(Render(check.lines),
              (std::vector<std::string>{"204:", "206:1078", "207:40", "208:256, 256", "209:8", "210:0"}));
}

TEST(BitmapImport, RefusesWhatIsNotAn8BitBottomUp256Square) {
    struct Case {
        const char* what;
        Tools::BitmapPlan plan;
        std::vector<std::string> report; // lines 205 to 210
        bool explainsTopDown = false;
    };
    Tools::BitmapPlan trueColour;
    trueColour.bitsPerPixel = 24;
    trueColour.pixels.assign(3 * 65536, 0x40);
    Tools::BitmapPlan runLength = Tools::PaletteBitmap(256);
    runLength.compression = 1;
    Tools::BitmapPlan topDown = Tools::PaletteBitmap(256);
    topDown.height = -256;
    Tools::BitmapPlan narrow = Tools::PaletteBitmap(256);
    narrow.width = 128;
    narrow.pixels.resize(128 * 256);
    const Case cases[] = {
        {"24 bits", trueColour, {"204:", "206:54", "207:40", "208:256, 256", "209:24", "210:0"}},
        {"run-length 8 bits",
         runLength,
         {"204:", "206:1078", "207:40", "208:256, 256", "209:65544", "210:1"}},
        {"top-down", topDown, {"204:", "206:1078", "207:40", "208:256, -256", "209:8", "210:0"}, true},
        {"128 wide", narrow, {"204:", "206:1078", "207:40", "208:128, 256", "209:8", "210:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto check = Check(c.plan);
        EXPECT_FALSE(check.accepted);
        std::vector<std::string> expected = c.report;
        expected.insert(expected.end(), {"211:", "212:", "213:"});
        auto lines = Render(check.lines);
        if (c.explainsTopDown) {
            ASSERT_EQ(lines.size(), expected.size() + 1);
            EXPECT_NE(lines.back().find("top down"), std::string::npos) << lines.back();
            lines.pop_back();
        }
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(check.pixels.empty());
    }

    // Not a bitmap at all, and no bytes at all: the signature line says so.
    Tools::Bytes png = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    png[0] = 0x89;
    EXPECT_EQ(Render(TexArchive::CheckBitmap(png).lines).front(), "205:");
    const auto empty = TexArchive::CheckBitmap({});
    EXPECT_FALSE(empty.accepted);
    EXPECT_EQ(Render(empty.lines), (std::vector<std::string>{"205:", "206:0", "207:0", "208:0, 0", "209:0",
                                                             "210:0", "211:", "212:", "213:"}));
}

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
            const bool inTable = i < c.colours;
            const uint32_t r = inTable ? static_cast<uint32_t>(i) : 0;
            const uint32_t g = inTable ? 255u - static_cast<uint32_t>(i) : 0;
            const uint32_t b = inTable ? (3u * static_cast<uint32_t>(i)) & 0xFF : 0;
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
    hugeHeader[17] = 0x80; // information header size of 2 GiB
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
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "204:");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 9),
                  (std::vector<std::string>{"211:", "212:", "213:"}));
        EXPECT_NE(lines.back().find("too short"), std::string::npos) << lines.back();
    }
}

TEST(BitmapImport, TakeFillsThePendingImportWithTheProposedIds) {
    auto s = std::make_unique<TexGlobals::State>();
    Tools::BitmapPlan plan = Tools::PaletteBitmap(16, 124);
    Tools::Bytes bytes = Tools::BuildBitmap(plan);
    // 40 palettes and highest texture 0x7A: palette 41 and texture 0x7B, whatever exists.
    const auto taken = TexArchive::TakeBitmap(*s, bytes, 40, 0x7A, "Bl\xC3\xBCte.bmp");
    ASSERT_TRUE(taken.accepted);
    EXPECT_EQ(Render(taken.lines).back(), "214:41");
    ASSERT_TRUE(s->NewPalette && s->NewTexture);
    EXPECT_EQ(s->NewPalette->ID, 41);
    EXPECT_EQ(s->NewPalette->RawColours[15], Tools::RawColour(15, 240, 45));
    EXPECT_EQ(s->NewPalette->RawColours[16], 0u);
    EXPECT_EQ(s->NewTexture->ID, 0x7B);
    EXPECT_EQ(s->NewTexture->PaletteNumber, 41);
    EXPECT_EQ(s->NewTexture->Width, 256);
    EXPECT_EQ(s->NewTexture->Height, 256);
    EXPECT_EQ(s->NewTexture->Name, "Bl\xFCte.bmp");
    EXPECT_TRUE(std::equal(plan.pixels.begin(), plan.pixels.end(), s->NewTexture->Pixels.begin()));
    // The pixels are the texture's own: the buffer the bitmap came from is reused.
    std::fill(bytes.begin(), bytes.end(), uint8_t{0xEE});
    EXPECT_TRUE(std::equal(plan.pixels.begin(), plan.pixels.end(), s->NewTexture->Pixels.begin()));

    // A refused bitmap leaves the pending import as it was.
    Tools::BitmapPlan wide = Tools::PaletteBitmap(16);
    wide.width = 512;
    const auto refused = TexArchive::TakeBitmap(*s, Tools::BuildBitmap(wide), 1, 1, "other");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(s->NewTexture->ID, 0x7B);
    EXPECT_EQ(s->NewPalette->ID, 41);
    EXPECT_EQ(Render(refused.lines).back(), "213:");
}
