// Loading the tile pictures of an island: the file names, the cache over islands, and
// the report lines for loaded, missing and unreadable files.
#include "islandmap_test_support.h"

#include "imaging/bmp_writer.h"
#include "imaging/png_writer.h"
#include "islandmap/tile_pictures.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Paths = std::vector<std::filesystem::path>;

// The report's lines in short words, so whole reports compare at once.
Lines Render(const std::vector<IslandViews::TileCheckLine>& lines) {
    using Kind = IslandViews::TileCheckLine::Kind;
    Lines out;
    for (const IslandViews::TileCheckLine& line : lines) {
        // Kinds that name a file read line.file, the count kinds read line.count, and ExportHint
        // uses neither. There is no default, so a kind without a case adds no line and a
        // whole-report comparison comes out one line short.
        switch (line.kind) {
        case Kind::NotFound:
            out.push_back("Not found: " + line.file.string());
            break;
        case Kind::Loaded:
            out.push_back(line.file.string() + " ok");
            break;
        case Kind::Unreadable:
            out.push_back(line.file.string() + " unreadable");
            break;
        case Kind::LoadedCount:
            out.push_back("Loaded: " + std::to_string(line.count));
            break;
        case Kind::MissingCount:
            out.push_back("Missing: " + std::to_string(line.count));
            break;
        case Kind::UnreadableCount:
            out.push_back("Unreadable: " + std::to_string(line.count));
            break;
        case Kind::BothFormatsCount:
            out.push_back("Both formats: " + std::to_string(line.count));
            break;
        case Kind::ExportHint:
            out.push_back("Export first");
            break;
        }
    }
    return out;
}

using IslandViews::GetTexturesForTheGrid;

// googletest builds a new fixture object for each test, so every test starts with an empty picture
// list. File gives the string form that report lines are compared with, FilePath the path form
// that the report's file lists hold.
class TilePictures : public ScratchFolder {
  protected:
    std::string Folder() const { return dir_.string(); }
    std::string File(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path FilePath(const char* name) const { return dir_ / name; }
    void WriteTile(const char* name, const Imaging::RgbPicture& picture) const {
        Imaging::WriteBmp24File(File(name), picture);
    }

    // The cache under test: it outlives a single GetTexturesForTheGrid call, and a cell's
    // TileImage is a position in this list. Tests that load twice depend on the positions staying
    // as they were.
    IslandViews::ImageDataList pictures;
};

TEST_F(TilePictures, OneLoadServesEveryCellAndLaterIslands) {
    const Imaging::RgbPicture picture = MapTest::Pattern(42, 42, 1);
    WriteTile("0A2C.bmp", picture);
    WriteTile("1400.bmp", MapTest::Solid(Imaging::Rgb32(1, 2, 3)));

    auto first = MapTest::NewState();
    // Nine cells share one id, so a load per cell would show up as nine "ok" lines and nine list
    // entries instead of one.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            first->IslandGrid->TileTexture[r][c] = 0x0A2C;
        }
    }
    const auto report = GetTexturesForTheGrid(*first, pictures, 3, Folder());
    // Loaded counts pictures read, not cells served. The Missing line is there even at zero, while
    // the Unreadable and Both formats lines are absent here.
    EXPECT_EQ(Render(report.lines), (Lines{File("0A2C.bmp") + " ok", "Loaded: 1", "Missing: 0"}));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.At(0)->ID, 0x0A2C);
    EXPECT_EQ(pictures.At(0)->Image, picture);

    // A second island: the picture held already is used even though its file is no
    // bitmap any more, and the new tile lands behind it.
    Tools::WriteBytes(File("0A2C.bmp"), {'n', 'o', 'p', 'e'});
    auto second = MapTest::NewState();
    second->IslandGrid->TileTexture[0][1] = 0x1400;
    second->IslandGrid->TileTexture[1][1] = 0x0A2C;
    // A stale position. The expected position is 0, which a cleared layer would hold anyway, so
    // starting from 77 proves that the load really wrote the cell.
    second->IslandGrid->TileImage[1][1] = 77;
    const auto again = GetTexturesForTheGrid(*second, pictures, 2, Folder());
    // Only 0x1400 gets a line: a picture already held is neither reported nor counted as loaded
    // again. It keeps position 0, and the new one is appended at position 1.
    EXPECT_EQ(Render(again.lines), (Lines{File("1400.bmp") + " ok", "Loaded: 1", "Missing: 0"}));
    EXPECT_EQ(second->IslandGrid->TileImage[1][1], 0);
    EXPECT_EQ(second->IslandGrid->TileImage[0][1], 1);
}

// 0x00F8 is 248 and 0x00FF is 255, the last id that is cleared; 0x0100 is 256, the first that
// counts as a tile. Cleared cells do not add to Missing, which is why the count is 1 and not 3.
TEST_F(TilePictures, IdsBelow256AreClearedWithoutLookingForAFile) {
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x00F8;
    s->IslandGrid->TileTexture[1][0] = 0x00FF;
    s->IslandGrid->TileTexture[0][1] = 0x0100; // 256 is looked for
    const auto report = GetTexturesForTheGrid(*s, pictures, 2, Folder());
    EXPECT_EQ(s->IslandGrid->TileTexture[0][0], 0);
    EXPECT_EQ(s->IslandGrid->TileTexture[1][0], 0);
    // The file name is the id as four hex digits with leading zeros, and a tile with neither
    // format present is reported under its BMP name.
    EXPECT_EQ(Render(report.lines), (Lines{"Not found: " + File("0100.bmp"), "Loaded: 0", "Missing: 1"}));
}

TEST_F(TilePictures, MissingFilesGiveALinePerCellAndHintsOnlyFromTwoOn) {
    struct Case {
        int missingCells;
        Lines expected;
    };
    const std::string missing = "Not found: " + File("2B04.bmp");
    const Case cases[] = {
        {1, {missing, "Loaded: 0", "Missing: 1"}},
        {2,
         {missing, missing, "Loaded: 0", "Missing: 2", "Export first"}},
    };
    for (const Case& c : cases) {
        // The state is new for each case but the picture list is shared. A missing file leaves
        // nothing behind in that list, so the second case looks for 0x2B04 again and reports it in
        // full.
        auto s = MapTest::NewState();
        for (int r = 0; r < c.missingCells; ++r) {
            s->IslandGrid->TileTexture[r][0] = 0x2B04;
            s->IslandGrid->TileImage[r][0] = 0;
        }
        const auto report = GetTexturesForTheGrid(*s, pictures, 4, Folder());
        EXPECT_EQ(Render(report.lines), c.expected) << c.missingCells << " missing cells";
        EXPECT_EQ(report.missing, static_cast<uint32_t>(c.missingCells));
        // Lines and the missing count go by cell, but missingFiles holds each path once: two cells
        // give a count of 2 and a single path.
        EXPECT_EQ(report.missingFiles, Paths{FilePath("2B04.bmp")});
        EXPECT_EQ(s->IslandGrid->TileImage[0][0], 0);
    }
}

TEST_F(TilePictures, AnUnreadableFileIsNamedOnceAndTheCheckGoesOn) {
    // Starts with the BMP signature but ends after six bytes, well before a complete header, so
    // the file is found and then fails to decode.
    Tools::WriteBytes(File("0A2C.bmp"), {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F});
    WriteTile("0A30.bmp", MapTest::Solid(Imaging::Rgb32(9, 8, 7)));
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x0A2C;
    s->IslandGrid->TileTexture[1][0] = 0x0A2C;
    s->IslandGrid->TileTexture[0][1] = 0x0A30;
    s->IslandGrid->TileTexture[1][1] = 0x0A2C;
    const auto report = GetTexturesForTheGrid(*s, pictures, 2, Folder());
    // Unlike a missing file, an unreadable one gets a single line however many cells use it, while
    // its count still goes by cell: three cells hold 0x0A2C, hence 3.
    EXPECT_EQ(Render(report.lines),
              (Lines{File("0A2C.bmp") + " unreadable",
                     File("0A30.bmp") + " ok", "Loaded: 1", "Missing: 0", "Unreadable: 3"}));
    EXPECT_EQ(report.unreadable, 3u);
    EXPECT_EQ(report.unreadableFiles, Paths{FilePath("0A2C.bmp")});
    EXPECT_TRUE(report.missingFiles.empty());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.At(0)->ID, 0x0A30);
    // Find gives -1 for an id that is not held. The failed picture takes up no position, so 0x0A30
    // sits at position 0.
    EXPECT_EQ(pictures.Find(0x0A2C), -1);
}

TEST_F(TilePictures, WidthZeroDoesNothingAndWideIslandsStayInsideTheLayers) {
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x00F8;
    EXPECT_TRUE(GetTexturesForTheGrid(*s, pictures, 0, Folder()).lines.empty());
    // With width 0 not even the clearing of ids below 256 takes place.
    EXPECT_EQ(s->IslandGrid->TileTexture[0][0], 0x00F8);

    s->IslandGrid->TileTexture[400][400] = 0x3000;
    // The width is far larger than the layers, so the walk has to stop at their edge instead of at
    // the width. It must still get as far as cell [400][400]. The low id in [0][0] is cleared on
    // the way without a line, which leaves 0x3000 as the first line.
    const auto report = GetTexturesForTheGrid(*s, pictures, 60000, Folder());
    EXPECT_EQ(Render(report.lines).front(), "Not found: " + File("3000.bmp"));
    EXPECT_EQ(report.missing, 1u);
}

// A saved map guards the island and each tile file its cells may read (the BMP and the
// PNG name), once each, in the order the cells first name them; tiles below 256 read no file.
TEST_F(TilePictures, AMapSaveGuardsTheIslandAndEveryTileFileItReads) {
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x0A2C;
    s->IslandGrid->TileTexture[1][0] = 0x00F8;
    s->IslandGrid->TileTexture[0][1] = 0x1400;
    s->IslandGrid->TileTexture[1][1] = 0x0A2C;
    s->IslandGrid->TileTexture[2][2] = 0x3000; // outside a width of 2
    // No tile file exists in the folder here: both names are listed for each id without regard to
    // what is on disk. The second 0x0A2C cell adds nothing.
    EXPECT_EQ(IslandViews::MapSaveInputs("Islands/Klein.scp", *s, 2, dir_),
              (Paths{"Islands/Klein.scp", FilePath("0A2C.bmp"), FilePath("0A2C.png"), FilePath("1400.bmp"),
                     FilePath("1400.png")}));
    // Width 0 covers no cells, so only the island file is left.
    EXPECT_EQ(IslandViews::MapSaveInputs("i.scp", *s, 0, dir_), Paths{"i.scp"});
}

TEST_F(TilePictures, APngIsReadWhereThereIsNoBmpAndABmpWinsOverAPng) {
    const auto writePng = [this](const char* name, const Imaging::RgbPicture& picture) {
        const std::vector<uint8_t> bytes = Imaging::EncodeRgbPng(picture);
        Tools::WriteBytes(File(name), Tools::Bytes(bytes.begin(), bytes.end()));
    };
    const Imaging::RgbPicture pattern = MapTest::Pattern(42, 42, 3);
    writePng("0A2C.png", pattern);
    WriteTile("0A30.bmp", MapTest::Solid(Imaging::Rgb32(200, 0, 0)));
    writePng("0A30.png", MapTest::Solid(Imaging::Rgb32(0, 0, 200)));
    // The PNG signature followed by three bytes, fewer than the four of a chunk's length field, so
    // decoding fails at the first chunk.
    Tools::WriteBytes(File("0A34.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x0A2C;
    s->IslandGrid->TileTexture[1][0] = 0x0A30;
    s->IslandGrid->TileTexture[0][1] = 0x0A34;
    const auto report = GetTexturesForTheGrid(*s, pictures, 2, Folder());
    // The order shows how the grid is walked: [0][0], [1][0], then [0][1], with the first index
    // running fastest. 0x0A30 has both files, so it adds one to Loaded for its BMP and one to Both
    // formats.
    EXPECT_EQ(Render(report.lines),
              (Lines{File("0A2C.png") + " ok", File("0A30.bmp") + " ok", File("0A34.png") + " unreadable",
                     "Loaded: 2", "Missing: 0", "Unreadable: 1", "Both formats: 1"}));
    EXPECT_EQ(report.unreadableFiles, Paths{FilePath("0A34.png")});
    EXPECT_EQ(report.bothFormats, 1u);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.At(0)->Image, pattern);
    // The two files of 0x0A30 differ in colour, so a red pixel shows that the picture came from
    // the BMP and not from the blue PNG.
    EXPECT_EQ(pictures.At(1)->Image.Pixel(5, 5), Imaging::Rgb32(200, 0, 0));
    // A map saved over either name would replace a tile it reads.
    EXPECT_EQ(IslandViews::TileFilesInUse(*s, 2, Folder()),
              (Paths{FilePath("0A2C.bmp"), FilePath("0A2C.png"), FilePath("0A30.bmp"), FilePath("0A30.png"),
                     FilePath("0A34.bmp"), FilePath("0A34.png")}));
}

// The name decides how a file is read: a PNG under a BMP's name, a BMP under a PNG's
// name and a BMP cut short are all unreadable, not read as whatever they hold.
TEST_F(TilePictures, ContentOfAnotherKindOrCutShortIsUnreadable) {
    const std::vector<uint8_t> png = Imaging::EncodeRgbPng(MapTest::Pattern(42, 42, 2));
    const std::vector<uint8_t> bmp = Imaging::EncodeBmp24(MapTest::Pattern(42, 42, 2));
    Tools::WriteBytes(File("0A2C.bmp"), Tools::Bytes(png.begin(), png.end()));
    Tools::WriteBytes(File("0A30.png"), Tools::Bytes(bmp.begin(), bmp.end()));
    // A row of 42 pixels takes 126 bytes, padded to 128, so dropping 42 bytes leaves the header
    // whole and cuts into the last stored row. Pixel data that is only partly there must fail the
    // whole picture.
    Tools::WriteBytes(File("0A34.bmp"), Tools::Bytes(bmp.begin(), bmp.end() - 42));
    auto s = MapTest::NewState();
    s->IslandGrid->TileTexture[0][0] = 0x0A2C;
    s->IslandGrid->TileTexture[1][0] = 0x0A30;
    s->IslandGrid->TileTexture[0][1] = 0x0A34;
    const auto report = GetTexturesForTheGrid(*s, pictures, 2, Folder());
    EXPECT_EQ(report.unreadableFiles, (Paths{FilePath("0A2C.bmp"), FilePath("0A30.png"), FilePath("0A34.bmp")}));
    EXPECT_EQ(report.loaded, 0u);
    EXPECT_TRUE(pictures.empty());
}

} // namespace
