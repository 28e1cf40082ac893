/*
 * Reads the island's size fields and INFO values at fixed offsets from their tags. The INFO search
 * starts from the INSEL position, so an INFO chunk ahead of that is not used. The climate also
 * goes into the shared State, and the INFO position is returned for later searches.
 */
#include "island_header.h"

#include "texglobals/file_buffers.h"

#include <algorithm>
#include <limits>

namespace InselStuff {

using TexGlobals::IslandSlot;
using TexGlobals::ReadValue;

IslandHeader ReadIslandHeader(TexGlobals::State& s) {
    const int64_t limit = s.IslandFileLength;
    int32_t position = 0;
    TexGlobals::FindChunk(s, IslandSlot, limit, "INSEL", position);
    int64_t p = position;
    if (ReadValue(s, IslandSlot, 1, p + 5) != 0x34) {
        // Without the 0x34 byte the size fields sit four bytes later, so the width comes from
        // offset 20 instead of 16.
        p += 4;
    }
    IslandHeader header;
    header.width = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 16));
    header.secondSize = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 18));
    header.thirdValue = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 20));

    // The shift by 4 could take p past the 32-bit range, so it is capped before the cast.
    position = static_cast<int32_t>(std::min<int64_t>(p, std::numeric_limits<int32_t>::max()));
    TexGlobals::FindChunk(s, IslandSlot, limit, "INFO", position);
    p = position;
    header.climate = static_cast<uint8_t>(ReadValue(s, IslandSlot, 1, p + 16));
    header.kontorFlag = static_cast<uint8_t>(ReadValue(s, IslandSlot, 1, p + 17));
    header.byte18 = static_cast<uint8_t>(ReadValue(s, IslandSlot, 1, p + 18));
    header.byte21 = static_cast<uint8_t>(ReadValue(s, IslandSlot, 1, p + 21));
    header.word22 = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 22));
    header.dword24 = ReadValue(s, IslandSlot, 4, p + 24);
    header.infoPosition = position;
    s.IslandClimate = header.climate;
    return header;
}

} // namespace InselStuff
