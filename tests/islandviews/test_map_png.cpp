// The strip-by-strip PNG writer: what a reader sees, and that a failed write leaves
// nothing half written.
#include "islandviews_test_support.h"

#include "islandviews/map_png.h"
#include "tests/common/scratch_folder.h"
#include "texglobals/io_error.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Each test writes PNGs into the scratch folder that the base class provides through Path and
// dir_, then reads them back through Qt or byte by byte. Drawing callbacks hand the writer its
// rows strip by strip, and one that throws shows what a broken-off write leaves on disk.
class MapPng : public ScratchFolder {};

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies rows of picture into strips as the writer asks for them.
auto StripsOf(const QImage& picture) {
    return [picture](QImage& strip, int top) {
        // The strip may reach below the picture: 4 rows a strip over 23 rows leaves 3 for the last
        // one. Without the second condition, rows past the picture's end would be read.
        for (int y = 0; y < strip.height() && top + y < picture.height(); ++y) {
            // Four bytes a pixel holds only for 32-bit formats, so strip and picture must both
            // have one, and the strip must be at least as wide as the picture.
            std::memcpy(strip.scanLine(y), picture.constScanLine(top + y),
                        static_cast<std::size_t>(picture.width()) * 4);
        }
    };
}

TEST_F(MapPng, ReadsBackAsThePictureWhateverTheStrips) {
    const QImage picture = MapTest::Pattern(50, 23, 9);
    // 1 and 4 need many strips, 23 fits the picture exactly, 40 exceeds it, and 0 must still give
    // the whole picture.
    for (int stripRows : {0, 1, 4, 23, 40}) {
        const std::string file = Path("strips" + std::to_string(stripRows) + ".png");
        IslandViews::WritePngInStrips(file, 50, 23, StripsOf(picture), stripRows);
        QImage back(QString::fromStdString(file), "png");
        ASSERT_FALSE(back.isNull()) << stripRows;
        // The reader may pick another pixel format, and images of different formats do not compare
        // equal.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture) << stripRows << " rows a strip";
    }
}

TEST_F(MapPng, TheMapFileMatchesTheDrawnMap) {
    auto s = MapTest::NewState();
    IslandViews::ImageDataList pictures;
    pictures.Append(0x1000, MapTest::Pattern(42, 42, 1));
    // The tiles lie on the falling diagonal, from row 0, column 6 to row 6, column 0, and their
    // rotations run 0, 1, 2, 3, 0, 1, 2.
    for (int r = 0; r < 7; ++r) {
        MapTest::SetTile(*s, r, 6 - r, 0x1000, 0, r % 4);
    }
    MapTest::AddMine(s->DepositList, 2.0f, 2.0f);
    IslandViews::IslandMapRenderer renderer;
    const IslandViews::MapGeometry geometry{7 * 9, 7};
    const std::string file = Path("map.png");
    IslandViews::WriteMapPng(file, renderer, *s, pictures, geometry, {});
    const QImage back(QString::fromStdString(file), "png");
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), renderer.DrawMap(*s, pictures, geometry, {}));
}

TEST_F(MapPng, AFailedWriteLeavesNoFileAndKeepsAnOldOne) {
    const QImage picture = MapTest::Pattern(8, 8, 2);
    const std::string inMissingFolder = Path("no/such/folder/map.png");
    try {
        IslandViews::WritePngInStrips(inMissingFolder, 8, 8, StripsOf(picture));
        FAIL() << "no error for a missing folder";
    } catch (const TexGlobals::IoError& error) {
        EXPECT_EQ(error.file(), inMissingFolder);
    }

    const std::string old = Path("old.png");
    Tools::WriteBytes(old, {'o', 'l', 'd'});
    const auto failing = [](QImage&, int top) {
        // With 2 rows a strip, the strip at row 0 succeeds and the one at row 2 throws, so the
        // write breaks off after it has begun.
        if (top >= 2) {
            throw std::runtime_error("drawing stopped");
        }
    };
    EXPECT_THROW(IslandViews::WritePngInStrips(old, 8, 8, failing, 2), std::runtime_error);
    EXPECT_EQ(Content(old), "old");
    EXPECT_THROW(IslandViews::WritePngInStrips(Path("new.png"), 8, 8, failing, 2), std::runtime_error);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) {
        ++files;
    }
    // The count also covers the first attempt, which must not have created the missing folder.
    EXPECT_EQ(files, 1); // old.png alone: no new file, no temporary left behind
}

} // namespace
