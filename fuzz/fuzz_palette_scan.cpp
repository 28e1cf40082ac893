// Feeds arbitrary bytes to the palette scan of one island. The scan buffer is reused
// across inputs as a run reuses it (its block kept from a longer earlier input), so the
// scan must go by the file's length, never by the block's.
#include "islandviews/palette_use.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    static IslandViews::IslandScanBuffer buffer;
    IslandViews::CopyIntoScanBuffer(buffer, data, size);

    // Palette 1 for every odd texture, so hits and misses both happen.
    IslandViews::TexturePaletteTableType table{};
    for (std::size_t g = 1; g < table.size(); g += 2) {
        table[g] = 1;
    }
    volatile bool uses = IslandViews::ScanBufferUsesPalette(buffer, 1, table);
    int32_t pos = 0;
    IslandViews::FindTagInScanBuffer(buffer, "GFXID", pos);
    (void)uses;
    return 0;
}
