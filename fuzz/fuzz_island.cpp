// Feeds arbitrary bytes to the island readers as the island buffer, the way a load
// leaves it (length + 1 bytes, the last one zero), and runs the whole open sequence:
// block count, tile scan with and without the layers, texture list, fertility,
// heights, settlement read and cities, and the tile check with its tile file names (in a
// folder that does not exist, so every file is missing). Checks that what it found stays
// within what the input can claim: mining sites and deposits within their 16-bit length
// fields, a STADT2 tag of its own for every city, cities inside the file and belonging
// to a player that was read, no tile picture loaded. Inputs run up to 16 KiB unless
// -max_len says more; the test command gives a share of its time to whole islands.
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "inselstuff/terrain_layers.h"
#include "islandmap/image_data_list.h"
#include "islandviews/island_open.h"
#include "islandviews/texture_scan.h"
#include "islandmap/tile_pictures.h"
#include "max_length.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
#define Check(condition) CheckAt((condition), __LINE__)

void CheckAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::DefaultMaxLength(argc, argv, FuzzSupport::SmallIslandBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // One state for the whole run: the 800 kB of layers are not worth rebuilding each
    // time, and a window also opens island after island in one state.
    static TexGlobals::State state;
    TexGlobals::State& s = state;
    InselStuff::LoadIslandBytes(s, data, size);

    TexGlobals::ResetIslandState(s);
    static IslandViews::ImageDataList pictures;
    IslandViews::TileCheckReport tileCheck;
    IslandViews::OpenIslandHooks hooks;
    hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& sofar) {
        // The check walks width x width cells; a wide island only repeats the same steps
        // over more cells, and at 400 x 400 it would slow the fuzzer twentyfold.
        if (sofar.width > 64) {
            return;
        }
        tileCheck =
            IslandViews::GetTexturesForTheGrid(s, pictures, sofar.width, "/nonexistent-quarnite-fuzz-tiles");
    };
    s.TextureUseCounts = {};
    const IslandViews::IslandReport report = IslandViews::OpenIsland(s, "fuzz.scp", true, hooks);
    Check(tileCheck.loaded == 0 && tileCheck.unreadable == 0);
    // The site count comes from a 16-bit length field; sites whose ENTRY is missing
    // are listed as zeros, so only the field bounds them.
    Check(report.miningSites.size() <= 0xFFFF / 12);
    // Deposits step 5 bytes at a time, up to where the OCCUR length field says (at
    // most 65,535 bytes behind the chunk, zeros beyond the file); every city has a
    // STADT2 tag of its own.
    Check(report.deposits.size() <= (size + 0xFFFF) / 5);
    Check(report.cities.size() <= size / 6);
    for (const auto& city : report.cities) {
        Check(city.FilePosition >= 0 && static_cast<std::size_t>(city.FilePosition) < size);
        Check(city.Name.size() <= 80);
        Check(city.Player >= 1 && city.Player <= report.players);
    }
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
