#include "texture_cells.h"

#include "texture_scan.h"
#include "tile_groups.h"

#include "inselstuff/island_file.h"
#include "texglobals/file_buffers.h"
#include "texglobals/problem_groups.h"
#include "texglobals/state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace IslandViews {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Clears what a previous island left in the part of the two layers that the cells of a
// map side cells wide are read from.
void ClearTileLayers(TexGlobals::IslandGrid& grid, int side) {
    const auto n = static_cast<std::size_t>(std::clamp(side, 0, TexGlobals::IslandGridSize));
    for (std::size_t r = 0; r < n; ++r) {
        std::fill_n(grid.TileTexture[r].begin(), n, uint16_t{0});
        std::fill_n(grid.TileRotation[r].begin(), n, uint8_t{0});
    }
}

// Whether a tile that some GFXID chunk of the island in IslandBuffer claims (walked as the
// scan walks them) has one of the groups (its high byte), other than group 0. A layer
// cell of a group other than 0 holds such a tile (the layers store the claimed tiles, IDs
// above 40500 as 0), so without one there is no cell. Unlike the scan's count, the check
// ends at the first chunk with such a tile.
bool ClaimsAnyGroup(const TexGlobals::State& s, const GroupSet& groups) {
    std::array<uint8_t, 256> wanted{};
    for (std::size_t g = 1; g < wanted.size(); ++g) {
        wanted[g] = groups[g] ? 1 : 0;
    }
    const int64_t length = std::min<int64_t>(s.IslandFileLength, static_cast<int64_t>(s.IslandBuffer.Capacity()));
    return AnyClaimedTileOf(TileGroupFilter(wanted), std::as_const(s.IslandBuffer).Data(), length, 5);
}

} // namespace

GroupSet ProblemGroups() {
    GroupSet groups;
    for (const TexGlobals::ProblemGroup& problem : TexGlobals::ProblemGroups) {
        groups.set(problem.group);
    }
    return groups;
}

std::optional<GroupSet> ParseGroupList(std::string_view text) {
    if (text == "problems") {
        return ProblemGroups();
    }
    GroupSet groups;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        if (item.empty() || item.size() > 2) {
            return std::nullopt;
        }
        int group = 0;
        for (char c : item) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            group = group * 16 + digit;
        }
        groups.set(static_cast<std::size_t>(group));
        if (comma == std::string_view::npos) {
            return groups;
        }
        text.remove_prefix(comma + 1);
    }
}

std::vector<TextureCell> FindTextureCells(const TexGlobals::IslandGrid& grid, int islandWidth,
                                          const GroupSet& groups) {
    std::vector<TextureCell> cells;
    const int side = std::clamp(islandWidth, 0, TexGlobals::IslandGridSize);
    if (groups.none()) {
        return cells;
    }
    // One byte per group: the cell loop reads it without the bit arithmetic.
    std::array<uint8_t, 256> wanted{};
    for (std::size_t g = 0; g < wanted.size(); ++g) {
        wanted[g] = groups[g] ? 1 : 0;
    }
    for (int r = 0; r < side; ++r) {
        const uint16_t* textures = grid.TileTexture[static_cast<std::size_t>(r)].data();
        for (int c = 0; c < side; ++c) {
            if (wanted[textures[c] >> 8] != 0) {
                cells.push_back(
                    {static_cast<uint16_t>(r), static_cast<uint16_t>(c), textures[c],
                     grid.TileRotation[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]});
            }
        }
    }
    return cells;
}

TextureCellsResult FindTextureCellsInIslands(const std::vector<std::filesystem::path>& paths, const GroupSet& groups,
                                             const RunProgress& progress, unsigned workers) {
    const unsigned count = WorkerCount(workers, paths.size());
    // Each worker loads, scans and fills its layers in a state of its own.
    std::vector<std::unique_ptr<TexGlobals::State>> states;
    for (unsigned w = 0; w < count; ++w) {
        states.push_back(std::make_unique<TexGlobals::State>());
    }
    std::vector<std::vector<TextureCell>> found(paths.size());
    TextureCellsResult result;
    result.outcome = RunOverIslands(
        paths, count,
        [&](unsigned worker, std::size_t index) {
            TexGlobals::State& s = *states[worker];
            TexGlobals::LoadWholeFile(s, TexGlobals::IslandSlot, paths[index]);
            const int width = InselStuff::GetIslandWidth(s);
            // Most islands hold none of the groups looked for, which their tiles tell
            // without filling the layers. Group 0 is in every map's empty cells.
            if (!groups[0] && !ClaimsAnyGroup(s, groups)) {
                return;
            }
            // The cells come from the layers alone: the tiles are not counted again.
            ClearTileLayers(*s.IslandGrid, width);
            StoreTileLayers(s);
            found[index] = FindTextureCells(*s.IslandGrid, width, groups);
        },
        [&](std::size_t index) { result.islands.push_back(std::move(found[index])); }, progress);
    return result;
}

} // namespace IslandViews
