#include "palette_use.h"

#include "tile_groups.h"

#include "texglobals/file_buffers.h"
#include "platform/io_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace IslandViews {

namespace {

// A tag must start before S - 20 to be found: a chunk's tiles begin at P + 22.
constexpr int64_t HeaderRoom = 20;
constexpr int32_t ResumeStep = 10;

} // namespace

void ReadIntoScanBuffer(IslandScanBuffer& buffer, const std::filesystem::path& fileName) {
    buffer.fileLength = 0;
    buffer.fileLength = TexGlobals::LoadPrivateCopy(buffer.bytes, fileName);
}

void CopyIntoScanBuffer(IslandScanBuffer& buffer, const uint8_t* data, std::size_t size) {
    // Positions in island files are 32-bit signed, as for a file load.
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("island data of 2 GB or more");
    }
    buffer.bytes.SetCapacity(size + 1);
    uint8_t* bytes = buffer.bytes.Data();
    if (size > 0) {
        std::memcpy(bytes, data, size);
    }
    bytes[size] = 0;
    buffer.fileLength = static_cast<int32_t>(size);
}

void FindTagInScanBuffer(const IslandScanBuffer& buffer, std::string_view tag, int32_t& pos) {
    const int64_t limit = int64_t{buffer.fileLength} - HeaderRoom;
    if (tag.empty() || pos >= limit) {
        return;
    }
    pos = static_cast<int32_t>(TexGlobals::FindTagInBytes(buffer.bytes.Data(), buffer.fileLength, tag,
                                                          std::max<int64_t>(pos, 0), limit));
}

bool ScanBufferUsesPalette(const IslandScanBuffer& buffer, int palette,
                           const TexturePaletteTableType& table) {
    // A tile's texture is its ID's high byte, so only the first 256 entries can match.
    std::array<uint8_t, 256> usesPalette{};
    bool any = false;
    for (std::size_t g = 0; g < usesPalette.size(); ++g) {
        usesPalette[g] = table[g] == palette ? 1 : 0;
        any = any || usesPalette[g] != 0;
    }
    const int64_t length = buffer.fileLength;
    if (!any || length <= HeaderRoom) {
        return false;
    }
    // After a chunk the search resumes 10 bytes behind its tag.
    return AnyClaimedTileOf(TileGroupFilter(usesPalette), buffer.bytes.Data(), length, ResumeStep);
}

bool IslandUsesPalette(IslandScanBuffer& buffer, const std::filesystem::path& fileName, int palette,
                       const TexturePaletteTableType& table) {
    ReadIntoScanBuffer(buffer, fileName);
    return ScanBufferUsesPalette(buffer, palette, table);
}

PaletteUseResult FindPaletteUse(const std::vector<std::filesystem::path>& paths, int palette,
                                const TexturePaletteTableType& table, const RunProgress& progress,
                                unsigned workers) {
    const unsigned count = WorkerCount(workers, paths.size());
    std::vector<IslandScanBuffer> buffers(count);
    // One byte per island (not vector<bool>): workers write neighbouring entries.
    std::vector<char> uses(paths.size(), 0);
    PaletteUseResult result;
    result.outcome = RunOverIslands(
        paths, count,
        [&](unsigned worker, std::size_t index) {
            uses[index] = IslandUsesPalette(buffers[worker], paths[index], palette, table) ? 1 : 0;
        },
        [&](std::size_t index) {
            if (uses[index] != 0) {
                result.islands.push_back(index);
            }
        },
        progress);
    return result;
}

} // namespace IslandViews
