/*
 * Fills IslandBuffer from disk or from memory and derives the island's width and block count from
 * it. Both loaders also leave IslandFileLength, IslandTags and IslandTagsOf matching the new
 * bytes. The size functions search the buffer anew on each call, so an island must be loaded
 * first.
 */
#include "island_file.h"

#include "platform/readable_file.h"
#include "texglobals/file_buffers.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>

namespace InselStuff {

using TexGlobals::IslandSlot;
using TexGlobals::State;

bool LoadIslandFile(State& s, const std::filesystem::path& fileName) {
    // Only a plain "not there" means false; anything stranger goes to the loader,
    // which reports it as an IoError.
    if (Platform::KindOf(fileName).kind == Platform::NameKind::Missing) {
        return false;
    }
    TexGlobals::LoadWholeFile(s, IslandSlot, fileName, s.IslandTags);
    s.IslandTagsOf = s.IslandBuffer.Generation();
    return true;
}

void LoadIslandBytes(State& s, const uint8_t* data, std::size_t size) {
    // Positions in island files are 32-bit signed, as for a file load.
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("island data of 2 GB or more");
    }
    s.IslandBuffer.SetCapacity(size + 1);
    // An empty island may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) {
        std::memcpy(s.IslandBuffer.Data(), data, size);
    }
    s.IslandBuffer.Data()[size] = 0;
    s.IslandFileLength = static_cast<int32_t>(size);
    s.IslandTags.Clear();
    s.IslandTags.Scan(std::as_const(s.IslandBuffer).Data(), static_cast<int64_t>(size), 0, static_cast<int64_t>(size));
    // Taken after the last write, so the recorded generation belongs to the bytes just scanned.
    s.IslandTagsOf = s.IslandBuffer.Generation();
}

uint16_t GetIslandWidth(const State& s) {
    int32_t position = 0;
    TexGlobals::FindChunk(s, IslandSlot, -1, "INSEL", position);
    int64_t p = position;
    if (TexGlobals::ReadValue(s, IslandSlot, 2, p + 5) != 52) {
        // Shifting p lets the one read below serve both layouts.
        p += 4;
    }
    return static_cast<uint16_t>(TexGlobals::ReadValue(s, IslandSlot, 2, p + 16));
}

uint16_t BlockCountForWidth(uint16_t width) {
    // Rounds up: width 100 gives 131 / 32 = 4 per side, so 16 blocks. From width 8161 on, 256 per
    // side squared wraps to 0.
    const uint32_t perSide = (uint32_t{width} + 31) / 32;
    return static_cast<uint16_t>((perSide * perSide) & 0xFFFF);
}

uint16_t GetBlockCount(const State& s) {
    return BlockCountForWidth(GetIslandWidth(s));
}

} // namespace InselStuff
