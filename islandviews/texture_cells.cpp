#include "texture_cells.h"

#include "texture_scan.h"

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

// Whether the island just counted has a tile of one of the groups. A layer cell of a
// group other than 0 holds a tile that the scan counted for that group (the layers store
// the tiles the scan counts, IDs above 40500 as 0), so without a count there is no cell.
bool CountsHoldAny(const TexGlobals::State& s, const GroupSet& groups) {
    for (std::size_t g = 1; g < 256; ++g) {
        if (groups[g] && s.TextureUseCounts[g][0] > 0) {
            return true;
        }
    }
    return false;
}

// Whether the scan's 32-bit counts of the island in IslandBuffer are its true counts.
// Every chunk the scan reads begins with the tag GFXID and claims at most the tiles
// after it in the file, fewer than half the file's bytes; only a file whose chunks claim
// 2^32 tiles or more (a hostile one, overlapping its chunks) can wrap a count to 0.
bool CountsCannotWrap(const TexGlobals::State& s) {
    constexpr uint64_t Wrap = uint64_t{1} << 32;
    const auto length = static_cast<uint64_t>(std::clamp<int64_t>(
        std::min<int64_t>(s.IslandFileLength, static_cast<int64_t>(s.IslandBuffer.Capacity())), 0,
        INT64_MAX));
    const uint64_t perChunk = length / 2 + 1;
    // Chunks begin at least 5 bytes apart: a short file cannot hold enough of them.
    if ((length / 5 + 1) * perChunk < Wrap) {
        return true;
    }
    // The tags counted with the vector search: island tiles hold a "G" every hundred
    // bytes or so, where a byte-by-byte search stops each time.
    const uint8_t* data = std::as_const(s.IslandBuffer).Data();
    const auto end = static_cast<int64_t>(length);
    uint64_t tags = 0;
    for (int64_t at = TexGlobals::FindTagInBytes(data, end, "GFXID", 0, end); at < end;
         at = TexGlobals::FindTagInBytes(data, end, "GFXID", at + 1, end)) {
        if (++tags * perChunk >= Wrap) {
            return false;
        }
    }
    return true;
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
            // Most islands hold none of the groups looked for: the scan's counts say so
            // without filling the layers. Group 0 is in every map's empty cells.
            if (!groups[0]) {
                s.TextureUseCounts = {};
                ProcessBodenTiles(s, false);
                if (!CountsHoldAny(s, groups) && CountsCannotWrap(s)) {
                    return;
                }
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
