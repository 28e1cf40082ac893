#pragma once
// The tile pictures of the open island: every cell whose TileTexture names a tile gets
// the position of that tile's picture in ImageDataList, loaded from the tile file that
// the texture export wrote ("<four upper-case hex digits>.bmp" in the texture folder, or
// where there is none ".png", as the export writes on request).
// The report lines are returned as data; the window puts them into its GridMemo.
#include "islandmap/image_data_list.h"
#include "texglobals/state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IslandViews {

// The texture folder joined with "0A2C.bmp" for tile ID 0x0A2C, with the platform's separator.
std::string TileFileName(const std::string& textureFolder, uint16_t id);

// The same with ".png": the tile file read when there is no BMP.
std::string TilePngFileName(const std::string& textureFolder, uint16_t id);

// The tile files that drawing the island's width x width cells may read: for each
// distinct tile ID of 256 or more, in the order the cells first name them, its BMP and
// its PNG name (a map save must not replace either).
std::vector<std::string> TileFilesInUse(const TexGlobals::State& s, int islandWidth,
                                        const std::string& textureFolder);

enum class TilePicture {
    Cached,     // the list already held the tile's picture
    Loaded,     // the picture was read from the file now and appended
    Unreadable, // the file is no readable BMP or PNG: nothing appended, TileImage untouched
};

// Sets TileImage[row][column] to the position of id's picture, loading fileName when the
// list holds none yet (a PNG decoded with libspng when the name ends in ".png", a BMP
// otherwise). row and column must lie inside the layers.
TilePicture FindOrLoadTilePicture(TexGlobals::State& s, ImageDataList& pictures, uint16_t id, int row,
                                  int column, const std::string& fileName);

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
    uint32_t bothFormats = 0;       // tile IDs with a BMP and a PNG file: the BMP was used
    // Each file once, in the order the check met them.
    std::vector<std::string> missingFiles;
    std::vector<std::string> unreadableFiles;
};

// The summary line that counts the cells whose tile file is no readable bitmap.
inline constexpr const char* UnreadableCountText = "Tile files unreadable: ";
// The warning line for tiles whose folder holds both a BMP and a PNG file.
inline constexpr const char* BothFormatsText = "Tiles with both a BMP and a PNG file (the BMP is used): ";

// Runs over the island's width x width cells (column outer, row inner; cells outside the
// 401 x 401 layers are skipped): IDs below 256 are set to 0 in TileTexture; every other
// cell looks for its tile file, "<ID>.bmp", else "<ID>.png". A missing file gives a line
// per cell naming the BMP looked for first and leaves TileImage as it is (missingFiles
// holds the BMP name too);
// an unreadable one gives one line per file. The summary lines follow (loaded, missing,
// UnreadableCountText with the unreadable cells and BothFormatsText with the tile IDs
// that have both files, each when there are any), then
// the two hint lines when more than one cell is missing. A width of 0 does nothing.
// Each distinct file is looked at once per check.
TileCheckReport GetTexturesForTheGrid(TexGlobals::State& s, ImageDataList& pictures, int islandWidth,
                                      const std::string& textureFolder, const TileCheckTexts& texts);

} // namespace IslandViews
