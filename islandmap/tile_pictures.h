#pragma once
// The tile pictures of the open island: every cell whose TileTexture names a tile gets
// the position of that tile's picture in ImageDataList, loaded from the tile file that
// the texture export wrote ("<four upper-case hex digits>.bmp" in the texture folder, or
// where there is none ".png", as the export writes on request).
// The report comes as values; the window says each line in its words in its GridMemo.
#include "islandmap/image_data_list.h"
#include "texglobals/state.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace IslandViews {

// textureFolder / "0A2C.bmp" for tile ID 0x0A2C.
std::filesystem::path TileFileName(const std::filesystem::path& textureFolder, uint16_t id);

// The same with ".png": the tile file read when there is no BMP.
std::filesystem::path TilePngFileName(const std::filesystem::path& textureFolder, uint16_t id);

// The tile files that drawing the island's width x width cells may read: for each
// distinct tile ID of 256 or more, in the order the cells first name them, its BMP and
// its PNG name (a map save must not replace either).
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
    Unreadable, // the file is no readable BMP or PNG: nothing appended, TileImage untouched
};

// Sets TileImage[row][column] to the position of id's picture, loading fileName when the
// list holds none yet (read as a PNG when the name ends in ".png", as a BMP otherwise;
// content of the other kind is unreadable). row and column must lie inside the layers.
TilePicture FindOrLoadTilePicture(TexGlobals::State& s, ImageDataList& pictures, uint16_t id, int row,
                                  int column, const std::filesystem::path& fileName);

// One line of the check's report.
struct TileCheckLine {
    enum class Kind {
        NotFound,         // file: a cell's tile file does not exist (a line per cell)
        Loaded,           // file: its picture was read now
        Unreadable,       // file: it is no readable bitmap or PNG (see the file's name), its
                          // tiles stay white (a line per file)
        LoadedCount,      // count: the pictures read in this check
        MissingCount,     // count: the cells whose file does not exist
        UnreadableCount,  // count: the cells whose file is no readable bitmap
        BothFormatsCount, // count: the tile IDs with a BMP and a PNG file (the BMP is used)
        ExportHint,       // ask the user to export the textures or to check the texture folder
    };
    Kind kind = Kind::NotFound;
    std::filesystem::path file;
    uint32_t count = 0;

    friend bool operator==(const TileCheckLine&, const TileCheckLine&) = default;
};

struct TileCheckReport {
    std::vector<TileCheckLine> lines; // in order, for GridMemo
    uint32_t loaded = 0;            // pictures read from disk in this check
    uint32_t missing = 0;           // cells whose tile file does not exist
    uint32_t unreadable = 0;        // cells whose tile file is no readable bitmap
    uint32_t bothFormats = 0;       // tile IDs with a BMP and a PNG file: the BMP was used
    // Each file once, in the order the check met them.
    std::vector<std::filesystem::path> missingFiles;
    std::vector<std::filesystem::path> unreadableFiles;
};

// Runs over the island's width x width cells (column outer, row inner; cells outside the
// 401 x 401 layers are skipped): IDs below 256 are set to 0 in TileTexture; every other
// cell looks for its tile file, "<ID>.bmp", else "<ID>.png". A missing file gives a line
// per cell naming the BMP looked for first and leaves TileImage as it is (missingFiles
// holds the BMP name too); an unreadable one gives one line per file. The counts follow
// (loaded, missing, the unreadable cells and the tile IDs that have both files, each of
// the last two when there are any), then the export hint when more than one cell is
// missing. A width of 0 does nothing.
// Each distinct file is looked at once per check.
TileCheckReport GetTexturesForTheGrid(TexGlobals::State& s, ImageDataList& pictures, int islandWidth,
                                      const std::filesystem::path& textureFolder);

} // namespace IslandViews
