#pragma once
// Where a texture lies: the cells of an island's map whose texture group is one of a
// chosen set. The cells come from the tile layers, the same ones the map is drawn from,
// so a list of cells and the highlight on the map agree cell for cell. (The layers are
// not the count of the texture scan: tile IDs above 40500 are stored as 0, and a cell
// that several chunks claim is one cell.)
#include "island_run.h"

#include "texglobals/island_state.h"

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace IslandViews {

// A set of texture groups 0..255.
using GroupSet = std::bitset<256>;

// The four problem groups (TexGlobals::ProblemGroups).
GroupSet ProblemGroups();

// "GG[,GG...]" (one or two hexadecimal digits each, either case) or "problems" (the four
// problem groups); nothing for any other text, an empty one included.
std::optional<GroupSet> ParseGroupList(std::string_view text);

// One cell of the map: row runs across the map, column down (as the map's status line
// counts them); tile is the stored tile ID with its rotation bits cleared.
struct TextureCell {
    uint16_t row = 0;
    uint16_t column = 0;
    uint16_t tile = 0;
    uint8_t rotation = 0;
    friend bool operator==(const TextureCell&, const TextureCell&) = default;
};

// The cells of the map of an island islandWidth tiles wide (rows and columns below the
// width and below the 401 of the layers) whose group (tile / 256) is in groups, row by
// row and, within a row, by column. A cell that no chunk filled holds tile 0, group 0.
std::vector<TextureCell> FindTextureCells(const TexGlobals::IslandGrid& grid, int islandWidth,
                                          const GroupSet& groups);

struct TextureCellsResult {
    // Per island taken, in list order: its cells.
    std::vector<std::vector<TextureCell>> islands;
    RunOutcome outcome;
};

// Loads each island of paths, fills its tile layers as opening it does and lists its
// cells of groups (see RunOverIslands for the progress, the cancel, a file that cannot
// be read and the workers).
TextureCellsResult FindTextureCellsInIslands(const std::vector<std::filesystem::path>& paths, const GroupSet& groups,
                                             const RunProgress& progress = {}, unsigned workers = 0);

} // namespace IslandViews
