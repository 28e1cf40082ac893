// Feeds arbitrary bytes to the texture scan of one island, with and without storing the
// tile layers, then lists the island's textures against a small archive.
#include "inselstuff/island_file.h"
#include "islandviews/texture_scan.h"
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    static TexGlobals::State state;
    TexGlobals::State& s = state;
    InselStuff::LoadIslandBytes(s, data, size);

    for (const bool show : {false, true}) {
        s.TextureUseCounts = {};
        const IslandViews::TextureScanResult result = IslandViews::ProcessBodenTiles(s, show);
        Check(result.maxGroup >= 0 && result.maxGroup <= 0xFF);
        Check(!show || !result.usesProblemGroup);
        // Overlapping chunks count their tiles again only within the scan's budget.
        uint64_t total = 0;
        for (std::size_t g = 0; g < s.TextureUseCounts.size(); ++g) {
            const auto& row = s.TextureUseCounts[g];
            uint64_t kinds = 0;
            for (std::size_t k = 1; k < row.size(); ++k) {
                kinds += row[k];
            }
            Check(kinds <= row[0]);
            Check(g <= static_cast<std::size_t>(result.maxGroup) || row[0] == 0);
            total += row[0];
        }
        const auto length = static_cast<int64_t>(size);
        Check(total <= static_cast<uint64_t>(IslandViews::TextureScanTileBudget(length) + length));
        if (show) {
            const auto rows = IslandViews::TextureListRows(s, result.maxGroup);
            Check(rows.size() <= static_cast<std::size_t>(result.maxGroup) + 1);
        }
    }
    return 0;
}
