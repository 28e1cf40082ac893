// The island map on Windows: tile files found and read in their folder, pictures turned
// and scaled, the map drawn, and the PNG writer's strips compressed on worker threads and
// put in place by the platform's writer.
#include "imaging/bmp_writer.h"
#include "imaging/picture_reader.h"
#include "islandmap/island_map_renderer.h"
#include "islandmap/map_png.h"
#include "islandmap/tile_pictures.h"
#include "platform/readable_file.h"
#include "texglobals/state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

Imaging::RgbPicture Pattern(int seed) {
    Imaging::RgbPicture picture(42, 42);
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 42; ++x) {
            picture.SetPixel(x, y, Imaging::Rgb32(x * 6 + seed, y * 6, x * y + 3 * seed));
        }
    }
    return picture;
}

TEST(WindowsMap, TilesAreReadScaledDrawnAndWrittenAsAPng) {
    // A folder named outside ASCII, as tile folders under a user's profile often are.
    const fs::path folder = fs::temp_directory_path() /
                            (L"quarnite_map_\u00E9_" + std::to_wstring(::GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Imaging::WriteBmp24File(folder / L"0A2C.bmp", Pattern(1));
    Imaging::WriteBmp24File(folder / L"0A30.bmp", Pattern(2));

    auto s = std::make_unique<TexGlobals::State>();
    auto& grid = *s->IslandGrid;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            grid.TileTexture[r][c] = (r + c) % 2 ? 0x0A2C : 0x0A30;
            grid.TileRotation[r][c] = static_cast<uint8_t>((r * 3 + c) % 4);
        }
    }
    grid.TileTexture[5][5] = 0x0B00; // no file: stays white
    IslandViews::ImageDataList pictures;
    const IslandViews::TileCheckReport report = IslandViews::GetTexturesForTheGrid(*s, pictures, 6, folder);
    EXPECT_EQ(report.loaded, 2u);
    EXPECT_EQ(report.missing, 1u);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.At(0)->Image, Pattern(2));

    IslandViews::IslandMapRenderer renderer;
    for (const int tileSize : {42, 5}) {
        SCOPED_TRACE(tileSize);
        const IslandViews::MapGeometry geometry{6 * tileSize, 6};
        const Imaging::MapPicture map = renderer.DrawMap(*s, pictures, geometry, {});
        EXPECT_EQ(map.Pixel(5 * tileSize + 1, 5 * tileSize + 1), 0xFFFFFFFFu);
        const fs::path file = folder / L"map.png";
        ASSERT_TRUE(IslandViews::WriteMapPng(file, renderer, *s, pictures, geometry, {}));
        std::vector<uint8_t> bytes;
        bytes.resize(static_cast<std::size_t>(Platform::ReadWholeFile(file, bytes)));
        const Imaging::RgbPicture back = Imaging::DecodePicture(bytes, Imaging::PictureFileFormat::Png, 4096);
        ASSERT_EQ(back.Width(), geometry.side);
        ASSERT_EQ(back.Height(), geometry.side);
        for (int y = 0; y < geometry.side; ++y) {
            for (int x = 0; x < geometry.side; ++x) {
                ASSERT_EQ(back.Pixel(x, y), map.Pixel(x, y)) << x << ", " << y;
            }
        }
    }
    fs::remove_all(folder);
}

} // namespace
