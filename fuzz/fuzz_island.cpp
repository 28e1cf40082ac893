// Feeds arbitrary bytes to the island readers as the island buffer, the way a load
// leaves it (length + 1 bytes, the last one zero), and runs the whole open sequence:
// block count, tile scan with and without the layers, texture list, fertility,
// heights, settlement read and cities.
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "inselstuff/terrain_layers.h"
#include "islandviews/island_open.h"
#include "islandviews/texture_scan.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // One state for the whole run: the 800 kB of layers are not worth rebuilding each
    // time, and a window also opens island after island in one state.
    static TexGlobals::State state;
    TexGlobals::State& s = state;
    InselStuff::LoadIslandBytes(s, data, size);

    TexGlobals::ResetIslandState(s);
    const IslandViews::IslandReport report = IslandViews::OpenIsland(s, "fuzz.scp", true);
    volatile std::size_t sink = report.log.size() + report.cities.size() + report.textures.size();

    // The statistics scan the same buffer without the layers.
    const IslandViews::TextureScanResult scan = IslandViews::ProcessBodenTiles(s, false);
    sink = sink + static_cast<std::size_t>(scan.maxGroup);
    const InselStuff::IslandHeader header = InselStuff::ReadIslandHeader(s);
    sink = sink + header.width;
    (void)sink;
    // Counts keep adding up over the run; start each input from zero so no counter wraps.
    s.TextureUseCounts = {};
    return 0;
}
