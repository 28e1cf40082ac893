// Feeds arbitrary bytes to the texture scan of one island, with and without storing the
// tile layers, then lists the island's textures. The scan's two ways of counting the
// claimed tiles must agree on the counts and on every layer cell. Inputs run up to
// 16 KiB unless -max_len says more; the test command gives a share of its time to whole
// islands.
#include "inselstuff/island_file.h"
#include "islandviews/texture_scan.h"
#include "max_length.h"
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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::DefaultMaxLength(argc, argv, FuzzSupport::SmallIslandBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    static TexGlobals::State state;
    static TexGlobals::State byClaims;
    TexGlobals::State& s = state;
    InselStuff::LoadIslandBytes(s, data, size);
    InselStuff::LoadIslandBytes(byClaims, data, size);

    for (const bool show : {false, true}) {
        s.TextureUseCounts = {};
        const IslandViews::TextureScanResult result = IslandViews::ProcessBodenTiles(s, show);
        Check(result.maxGroup >= 0 && result.maxGroup <= 0xFF);
        Check(!show || !result.usesProblemGroup);
        for (std::size_t g = 0; g < s.TextureUseCounts.size(); ++g) {
            Check(g <= static_cast<std::size_t>(result.maxGroup) || s.TextureUseCounts[g][0] == 0);
        }

        byClaims.TextureUseCounts = {};
        const IslandViews::TextureScanResult other =
            IslandViews::ProcessBodenTiles(byClaims, show, IslandViews::TileClaimMethod::ByClaimCounts);
        Check(other.maxGroup == result.maxGroup && other.usesProblemGroup == result.usesProblemGroup);
        Check(byClaims.TextureUseCounts == s.TextureUseCounts);
        if (show) {
            const TexGlobals::IslandGrid& a = *s.IslandGrid;
            const TexGlobals::IslandGrid& b = *byClaims.IslandGrid;
            Check(a.TileTexture == b.TileTexture && a.TileRotation == b.TileRotation &&
                  a.TileImage == b.TileImage);
            const auto rows = IslandViews::TextureListRows(s, result.maxGroup);
            Check(rows.size() <= static_cast<std::size_t>(result.maxGroup) + 1);
        }
    }
    return 0;
}
