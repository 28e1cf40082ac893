// The strip-by-strip PNG writer: what two independent readers (the picture reader and
// pngcheck) see,
// that its strips join into one stream, and that a failed or cancelled write leaves
// nothing half written.
#include "islandmap_test_support.h"

#include "imaging/picture_reader.h"
#include "islandmap/map_png.h"
#include "tests/common/scratch_folder.h"
#include "platform/io_error.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

class MapPng : public ScratchFolder {};

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What pngcheck says about file: empty when it finds the file valid, else its report.
// The scratch folder's names hold no quote, so the name goes to the shell in single quotes.
std::string PngcheckComplaint(const std::string& file) {
    FILE* pipe = ::popen(("pngcheck '" + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return "pngcheck could not be started";
    }
    std::string report;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        report.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status)) {
        return "pngcheck did not finish";
    }
    if (WEXITSTATUS(status) == 127) {
        return "pngcheck is not installed (scripts/setup installs it)";
    }
    return WEXITSTATUS(status) == 0 ? std::string() : report;
}

// The PNG file as the picture reader sees it, as map words.
Imaging::MapPicture ReadPng(const std::string& file) {
    const std::string bytes = Content(file);
    return MapTest::ToMap(Imaging::DecodePicture(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), Imaging::PictureFileFormat::Png,
        1 << 16));
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Copies rows of picture into strips as the writer asks for them.
auto StripsOf(const Imaging::MapPicture& picture) {
    return [picture](Imaging::MapPicture& strip, int top) {
        for (int y = 0; y < strip.Height() && top + y < picture.Height(); ++y) {
            std::memcpy(strip.Row(y), picture.Row(top + y), static_cast<std::size_t>(picture.Width()) * 4);
        }
    };
}

TEST_F(MapPng, ReadsBackAsThePictureWhateverTheStripsAndSize) {
    struct Case {
        int width;
        int height;
        int stripRows;
    };
    // More strips than the writer keeps in flight, a last strip cut short, strips taller
    // than the picture, and pictures of one row and of one pixel.
    const Case cases[] = {{50, 23, 0}, {50, 23, 1}, {50, 23, 4}, {50, 23, 23}, {50, 23, 40},
                          {300, 1, 0}, {300, 1, 5}, {1, 1, 0},   {1, 40, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.stripRows) + " rows a strip");
        const Imaging::MapPicture picture = MapTest::ToMap(MapTest::Pattern(c.width, c.height, 9));
        const std::string file = Path("picture.png");
        EXPECT_TRUE(IslandViews::WritePngInStrips(file, c.width, c.height, StripsOf(picture), c.stripRows));
        EXPECT_EQ(PngcheckComplaint(file), "");
        const Imaging::MapPicture back = ReadPng(file);
        ASSERT_FALSE(back.IsNull());
        EXPECT_EQ(back, picture);
    }
}

TEST_F(MapPng, StripsCompressAsOneStream) {
    // Every row the same noise: a row compresses to almost nothing only when deflate can
    // reach back into the row before it, across the end of a strip too.
    const int width = 2000;
    const int height = 40;
    Imaging::MapPicture picture(width, height);
    std::mt19937 random(3);
    for (int x = 0; x < width; ++x) {
        picture.SetPixel(x, 0, static_cast<uint32_t>(random()) | 0xFF000000u);
    }
    for (int y = 1; y < height; ++y) {
        std::memcpy(picture.Row(y), picture.Row(0), static_cast<std::size_t>(width) * 4);
    }
    const std::string whole = Path("whole.png");
    const std::string rows = Path("rows.png");
    IslandViews::WritePngInStrips(whole, width, height, StripsOf(picture), height);
    IslandViews::WritePngInStrips(rows, width, height, StripsOf(picture), 1);
    EXPECT_EQ(PngcheckComplaint(rows), "");
    EXPECT_EQ(ReadPng(rows), picture);
    const auto wholeSize = std::filesystem::file_size(whole);
    // A row of noise alone is 6,000 bytes; the 39 repeats may cost a few bytes each.
    EXPECT_LT(wholeSize, 2u * 6001u);
    EXPECT_LT(std::filesystem::file_size(rows), wholeSize + 40u * 64u);
}

TEST_F(MapPng, NoiseLongerThanAChunkSpansSeveralIdatChunks) {
    // 720 KB of noise deflates to about as much: the stream runs over several IDAT chunks,
    // written both from whole pieces and from pieces that end inside a chunk.
    const int width = 600;
    const int height = 400;
    Imaging::MapPicture picture(width, height);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<uint32_t>(random()) | 0xFF000000u;
        }
    }
    for (const int stripRows : {0, 100, 7}) {
        SCOPED_TRACE(std::to_string(stripRows) + " rows a strip");
        const std::string file = Path("noise.png");
        EXPECT_TRUE(IslandViews::WritePngInStrips(file, width, height, StripsOf(picture), stripRows));
        EXPECT_EQ(PngcheckComplaint(file), "");
        EXPECT_EQ(ReadPng(file), picture);
        const std::string content = Content(file);
        int idats = 0;
        for (std::size_t at = content.find("IDAT"); at != std::string::npos;
             at = content.find("IDAT", at + 4)) {
            ++idats;
        }
        EXPECT_GE(idats, 3);
    }
}

TEST_F(MapPng, ProgressCountsRowsAndCancelLeavesNothing) {
    const Imaging::MapPicture picture = MapTest::ToMap(MapTest::Pattern(30, 50, 4));
    std::vector<std::pair<int, int>> calls;
    const auto record = [&](int done, int total) {
        calls.emplace_back(done, total);
        return true;
    };
    EXPECT_TRUE(IslandViews::WritePngInStrips(Path("done.png"), 30, 50, StripsOf(picture), 8, record));
    // One call per strip, in order, the last one at the end of the picture.
    const std::vector<std::pair<int, int>> expected = {{8, 50},  {16, 50}, {24, 50}, {32, 50},
                                                       {40, 50}, {48, 50}, {50, 50}};
    EXPECT_EQ(calls, expected);

    const std::string old = Path("old.png");
    Tools::WriteBytes(old, {'o', 'l', 'd'});
    for (const std::string& file : {old, Path("new.png")}) {
        SCOPED_TRACE(file);
        int strips = 0;
        const auto stopAtThird = [&](int, int) { return ++strips < 3; };
        EXPECT_FALSE(IslandViews::WritePngInStrips(file, 30, 50, StripsOf(picture), 8, stopAtThird));
        EXPECT_EQ(strips, 3);
    }
    EXPECT_EQ(Content(old), "old");
    std::vector<std::string> left = FilesIn(dir_);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"done.png", "old.png"})); // no temporary file either
}

TEST_F(MapPng, TheMapFileMatchesTheDrawnMap) {
    auto s = MapTest::NewState();
    IslandViews::ImageDataList pictures;
    pictures.Append(0x1000, MapTest::Pattern(42, 42, 1));
    pictures.Append(0x1004, MapTest::Pattern(42, 42, 2));
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 25; c += 1 + r % 3) {
            MapTest::SetTile(*s, r, c, (r + c) % 2 ? 0x1000 : 0x1004, (r + c) % 2, (r * 7 + c) % 4);
        }
    }
    MapTest::AddMine(s->DepositList, 2.0f, 2.0f);
    IslandViews::IslandMapRenderer renderer;
    // A 1,000-pixel map takes more than one of the writer's own strips.
    for (const IslandViews::MapGeometry geometry : {IslandViews::MapGeometry{25 * 9, 25}, {25 * 40, 25}}) {
        SCOPED_TRACE(geometry.side);
        const std::string file = Path("map.png");
        EXPECT_TRUE(IslandViews::WriteMapPng(file, renderer, *s, pictures, geometry, {}));
        EXPECT_EQ(PngcheckComplaint(file), "");
        EXPECT_EQ(ReadPng(file), renderer.DrawMap(*s, pictures, geometry, {}));
    }
}

TEST_F(MapPng, AFailedWriteLeavesNoFileAndKeepsAnOldOne) {
    const Imaging::MapPicture picture = MapTest::ToMap(MapTest::Pattern(8, 8, 2));
    const std::string inMissingFolder = Path("no/such/folder/map.png");
    try {
        IslandViews::WritePngInStrips(inMissingFolder, 8, 8, StripsOf(picture));
        FAIL() << "no error for a missing folder";
    } catch (const Platform::IoError& error) {
        EXPECT_EQ(error.file(), inMissingFolder);
    }

    // The drawing fails while earlier strips are still being compressed.
    const std::string old = Path("old.png");
    Tools::WriteBytes(old, {'o', 'l', 'd'});
    const auto failing = [](Imaging::MapPicture&, int top) {
        if (top >= 30) {
            throw std::runtime_error("drawing stopped");
        }
    };
    EXPECT_THROW(IslandViews::WritePngInStrips(old, 8, 40, failing, 2), std::runtime_error);
    EXPECT_EQ(Content(old), "old");
    EXPECT_THROW(IslandViews::WritePngInStrips(Path("new.png"), 8, 40, failing, 2), std::runtime_error);
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"old.png"}); // no new file, no temporary left behind
}

} // namespace
