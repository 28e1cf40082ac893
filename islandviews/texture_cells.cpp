#include "texture_cells.h"

#include "texture_scan.h"

#include "inselstuff/island_file.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"

#include <algorithm>
#include <memory>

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

// Clears what a previous island left in the two layers the cells are read from.
void ClearTileLayers(TexGlobals::IslandGrid& grid) {
    for (auto& row : grid.TileTexture) {
        row.fill(0);
    }
    for (auto& row : grid.TileRotation) {
        row.fill(0);
    }
}

} // namespace

GroupSet ProblemGroups() {
    GroupSet groups;
    for (int g : {0x33, 0x36, 0x37, 0x74}) {
        groups.set(static_cast<std::size_t>(g));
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
    for (int r = 0; r < side; ++r) {
        const auto& textures = grid.TileTexture[static_cast<std::size_t>(r)];
        for (int c = 0; c < side; ++c) {
            const uint16_t tile = textures[static_cast<std::size_t>(c)];
            if (groups.test(tile >> 8)) {
                cells.push_back(
                    {static_cast<uint16_t>(r), static_cast<uint16_t>(c), tile,
                     grid.TileRotation[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]});
            }
        }
    }
    return cells;
}

TextureCellsResult FindTextureCellsInIslands(const std::vector<std::string>& paths, const GroupSet& groups,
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
            ClearTileLayers(*s.IslandGrid);
            s.TextureUseCounts = {};
            ProcessBodenTiles(s, true);
            found[index] = FindTextureCells(*s.IslandGrid, InselStuff::GetIslandWidth(s), groups);
        },
        [&](std::size_t index) { result.islands.push_back(std::move(found[index])); }, progress);
    return result;
}

} // namespace IslandViews
