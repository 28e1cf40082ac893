#pragma once
// Texture use over a list of islands: each island is loaded and run through the texture
// scan without display, in a state of its own worker (IslandBuffer and the open island
// of the caller stay untouched). The counts of the islands add up; the islands that use
// a texture identical to another one are named.
#include "island_run.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace IslandViews {

// Per texture group: [0] all tiles, [1]..[4] the tiles of each tile kind.
using TextureUseTable = std::array<std::array<uint32_t, 5>, 256>;

struct TextureUseRow {
    uint8_t group = 0;
    std::array<uint32_t, 5> counts{};
};

struct TextureUseResult {
    TextureUseTable counts{};                // the sum over the islands taken
    std::vector<std::size_t> problemIslands; // indices into the paths, ascending
    RunOutcome outcome;
    // Per island taken, in list order: its groups with tiles, ascending. They sum to counts.
    std::vector<std::vector<TextureUseRow>> islandRows;
};

// Counts the islands of paths (see RunOverIslands for the progress, the cancel, a file
// that cannot be read and the workers).
TextureUseResult CountTextureUse(const std::vector<std::filesystem::path>& paths, const RunProgress& progress = {},
                                 unsigned workers = 0);

// The groups with tiles, in ascending group order.
std::vector<TextureUseRow> TextureUseRows(const TextureUseTable& counts);

// The result table as text: the header "ID", "Total", "1", "2", "3", "4", then one row
// per group, the group as two upper-case hex digits and the counts in decimal.
std::vector<std::vector<std::string>> TextureUseCells(const std::vector<TextureUseRow>& rows);

} // namespace IslandViews
