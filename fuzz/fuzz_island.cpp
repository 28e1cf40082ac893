// Feeds arbitrary bytes to the island readers as the island buffer, the way a load
// leaves it (length + 1 bytes, the last one zero).
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "inselstuff/terrain_layers.h"
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // One state for the whole run: the 800 kB of layers are not worth rebuilding each time.
    static TexGlobals::State state;
    TexGlobals::State& s = state;
    s.IslandBuffer.SetCapacity(size + 1);
    if (size > 0) {
        std::memcpy(s.IslandBuffer.Data(), data, size);
    }
    s.IslandBuffer.Data()[size] = 0;
    s.IslandFileLength = static_cast<int32_t>(size);

    volatile uint16_t sink = InselStuff::GetIslandWidth(s);
    sink = static_cast<uint16_t>(sink + InselStuff::GetBlockCount(s));
    InselStuff::ReadFertility(s);
    InselStuff::ReadHeights(s);
    const InselStuff::IslandHeader header = InselStuff::ReadIslandHeader(s);
    sink = static_cast<uint16_t>(sink + header.width + header.climate);
    (void)sink;
    return 0;
}
