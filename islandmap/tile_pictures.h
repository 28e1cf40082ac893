#pragma once
// The tile pictures of the open island: every cell whose TileTexture names a tile gets
// the position of that tile's picture in ImageDataList, loaded from the tile file that
// the texture export wrote ("<four upper-case hex digits>.bmp" in the texture folder).
// The report lines are returned as data; the window puts them into its GridMemo.
#include "islandmap/image_data_list.h"
#include "texglobals/state.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace IslandViews {

// textureFolder / "0A2C.bmp" for tile ID 0x0A2C.
std::filesystem::path TileFileName(const std::filesystem::path& textureFolder, uint16_t id);

// The tile files that drawing the island's width x width cells reads: one for each
// distinct tile ID of 256 or more, in the order the cells first name them.
std::vector<std::filesystem::path> TileFilesInUse(const TexGlobals::State& s, int islandWidth,
                                                  const std::filesystem::path& textureFolder);

// What a saved map of the island must not overwrite: the island file, then every tile
// file its texture map reads (TileFilesInUse), whatever the map's kind: a layer map
// written over a tile file would leave the next texture map of the island without that
// picture. The window's save and render-map both check their target against it.
std::vector<std::filesystem::path> MapSaveInputs(const std::filesystem::path& island, const TexGlobals::State& s,
                                                 int islandWidth, const std::filesystem::path& textureFolder);

enum class TilePicture {
    Cached,     // the list already held the tile's picture
    Loaded,     // the picture was read from the file now and appended
    Unreadable, // the file is no readable bitmap: nothing appended, TileImage untouched
};

// Sets TileImage[row][column] to the position of id's picture, loading fileName when the
// list holds none yet. row and column must lie inside the layers.
TilePicture FindOrLoadTilePicture(TexGlobals::State& s, ImageDataList& pictures, uint16_t id, int row,
                                  int column, const std::filesystem::path& fileName);

// The texts of the report, taken from the window's text file by the caller.
struct TileCheckTexts {
    std::string loaded;       // "Tile pictures loaded: "
    std::string missing;      // "Tile files missing: "
    std::string notFound;     // "Tile file not found: "
    std::string exportHint;   // asks the user to export or to check the folder ...
    std::string folderButton; // ... named by this button caption
};

struct TileCheckReport {
    std::vector<std::string> lines; // in order, for GridMemo
    uint32_t loaded = 0;            // pictures read from disk in this check
    uint32_t missing = 0;           // cells whose tile file does not exist
    uint32_t unreadable = 0;        // cells whose tile file is no readable bitmap
    // Each file once, in the order the check met them.
    std::vector<std::filesystem::path> missingFiles;
    std::vector<std::filesystem::path> unreadableFiles;
};

// The summary line that counts the cells whose tile file is no readable bitmap.
inline constexpr const char* UnreadableCountText = "Tile files unreadable: ";

// Runs over the island's width x width cells (column outer, row inner; cells outside the
// 401 x 401 layers are skipped): IDs below 256 are set to 0 in TileTexture; every other
// cell looks for its tile file. A missing file gives a line per cell and leaves TileImage
// as it is; an unreadable one gives one line per file. The summary lines follow (loaded,
// missing, and UnreadableCountText with the unreadable cells when there are any), then
// the two hint lines when more than one cell is missing. A width of 0 does nothing.
// Each distinct file is looked at once per check.
TileCheckReport GetTexturesForTheGrid(TexGlobals::State& s, ImageDataList& pictures, int islandWidth,
                                      const std::filesystem::path& textureFolder, const TileCheckTexts& texts);

} // namespace IslandViews
