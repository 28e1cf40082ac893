/*
 * Counts the tiles of each texture group over a list of islands, spread over workers. The first
 * callback loads and scans one island in its worker's state and leaves the outcome in that
 * island's slot; the second adds a slot to the shared result and empties it. Scanning therefore
 * never touches the totals. Full tables are cut down to rows of the groups in use, which can then
 * be turned into text cells.
 */
#include "texture_use.h"

#include "texture_scan.h"

#include "texarchive/texture_row.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"

#include <cstdio>
#include <memory>

namespace IslandViews {

namespace {

// What one island adds: its groups with tiles, and whether it uses a problem group.
struct IslandCounts {
    std::vector<TextureUseRow> rows;
    bool usesProblemGroup = false;
};

} // namespace

TextureUseResult CountTextureUse(const std::vector<std::filesystem::path>& paths, const RunProgress& progress,
                                 unsigned workers) {
    const unsigned count = WorkerCount(workers, paths.size());
    // Each worker loads and scans in a state of its own, which keeps its island block
    // from island to island; the count never fills the layers, so no worker holds them.
    std::vector<std::unique_ptr<TexGlobals::State>> states;
    for (unsigned w = 0; w < count; ++w) {
        states.push_back(std::make_unique<TexGlobals::State>(TexGlobals::State::WithoutIslandLayers{}));
    }
    // One slot per path, sized up front, so workers fill separate elements of a vector that never
    // reallocates.
    std::vector<IslandCounts> islands(paths.size());
    TextureUseResult result;
    result.outcome = RunOverIslands(
        paths, count,
        [&](unsigned worker, std::size_t index) {
            TexGlobals::State& s = *states[worker];
            TexGlobals::LoadWholeFile(s, TexGlobals::IslandSlot, paths[index]);
            // The scan adds to the counts it finds, and the state still holds those of the
            // worker's previous island.
            s.TextureUseCounts = {};
            // Without display, the scan also looks for the problem groups and needs no layers,
            // which this state lacks.
            const TextureScanResult scan = ProcessBodenTiles(s, false);
            islands[index].rows = TextureUseRows(s.TextureUseCounts);
            islands[index].usesProblemGroup = scan.usesProblemGroup;
        },
        [&](std::size_t index) {
            for (const TextureUseRow& row : islands[index].rows) {
                for (std::size_t k = 0; k < row.counts.size(); ++k) {
                    result.counts[row.group][k] += row.counts[k];
                }
            }
            if (islands[index].usesProblemGroup) {
                result.problemIslands.push_back(index);
            }
            // Moving the rows out has to follow the summing above, which still reads them.
            result.islandRows.push_back(std::move(islands[index].rows));
            islands[index] = IslandCounts();
        },
        progress);
    return result;
}

std::vector<TextureUseRow> TextureUseRows(const TextureUseTable& counts) {
    std::vector<TextureUseRow> rows;
    for (std::size_t g = 0; g < counts.size(); ++g) {
        // The total alone decides: a group with counts {3, 0, 2, 1, 0} gets a row, one with total
        // 0 gets none.
        if (counts[g][0] > 0) {
            rows.push_back({static_cast<uint8_t>(g), counts[g]});
        }
    }
    return rows;
}

std::vector<std::vector<std::string>> TextureUseCells(const std::vector<TextureUseRow>& rows) {
    std::vector<std::vector<std::string>> cells = {{"ID", "Total", "1", "2", "3", "4"}};
    for (const TextureUseRow& row : rows) {
        // The reference holds for this pass only, as the next emplace_back may move the lines.
        std::vector<std::string>& line = cells.emplace_back();
        line.push_back(TexArchive::TextureIdText(row.group));
        for (uint32_t c : row.counts) {
            line.push_back(std::to_string(c));
        }
    }
    return cells;
}

} // namespace IslandViews
