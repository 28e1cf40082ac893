#include "palette_use.h"

#include "texglobals/file_buffers.h"
#include "texglobals/io_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace IslandViews {

namespace {

constexpr std::string_view TileTag = "GFXID";
// A chunk must start before S - 20 to be read: its tiles begin at P + 22.
constexpr int64_t HeaderRoom = 20;
constexpr int64_t TilesOffset = 22;
constexpr int64_t LengthOffset = 12;
constexpr int32_t ResumeStep = 10;

// Eight bytes as one little-endian value, whatever the byte order of the machine.
uint64_t LittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

int32_t ReadDWord(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

} // namespace

void ReadIntoScanBuffer(IslandScanBuffer& buffer, const std::string& fileName) {
    buffer.fileLength = 0;
    buffer.fileLength = TexGlobals::ReadWholeFile(fileName, buffer.bytes);
}

void FindTagInScanBuffer(const IslandScanBuffer& buffer, std::string_view tag, int32_t& pos) {
    const int64_t limit = int64_t{buffer.fileLength} - HeaderRoom;
    if (tag.empty() || pos >= limit) {
        return;
    }
    pos = static_cast<int32_t>(TexGlobals::FindTagInBytes(buffer.bytes.data(), buffer.fileLength, tag,
                                                          std::max<int64_t>(pos, 0), limit));
}

bool ScanBufferUsesPalette(const IslandScanBuffer& buffer, int palette,
                           const TexturePaletteTableType& table) {
    // A tile's texture is its ID's high byte, so only the first 256 entries can match.
    std::array<bool, 256> usesPalette{};
    bool any = false;
    for (std::size_t g = 0; g < usesPalette.size(); ++g) {
        usesPalette[g] = table[g] == palette;
        any = any || usesPalette[g];
    }
    const int64_t length = buffer.fileLength;
    if (!any || length <= HeaderRoom) {
        return false;
    }
    const uint8_t* data = buffer.bytes.data();
    // Chunks may overlap (a tag inside the tiles of the chunk before). Bytes already looked
    // at held no tile of the palette, so each tile position is looked at once: the end of
    // what was read so far is kept per parity of the offset, since an odd start reads other
    // high bytes than an even one. This keeps the scan linear in the file's size.
    std::array<int64_t, 2> readUpTo{};
    int32_t pos = 0;
    do {
        FindTagInScanBuffer(buffer, TileTag, pos);
        if (pos < length - HeaderRoom) {
            // n = (L - 6) div 2, cut toward zero, and cut to the tiles present in the file.
            const int64_t n = (int64_t{ReadDWord(data + pos + LengthOffset)} - 6) / 2;
            const int64_t present = (length - pos - TilesOffset) / 2;
            const int64_t start = int64_t{pos} + TilesOffset;
            int64_t& done = readUpTo[static_cast<std::size_t>(start & 1)];
            const int64_t end = start + 2 * std::max<int64_t>(std::min(n, present), 0);
            const int64_t from = std::max(start, done);
            const int64_t tiles = (end - from) / 2;
            done = std::max(done, end);
            // Every tile not looked at yet is looked at, without a branch per tile; the
            // high byte of the little-endian ID names the texture.
            const uint8_t* tile = data + from;
            bool hit = false;
            int64_t i = 0;
            // Four tiles per 8-byte read; their high bytes are bits 8, 24, 40 and 56 on.
            for (; i + 4 <= tiles; i += 4) {
                const uint64_t four = LittleEndian64(tile + 2 * i);
                hit |= usesPalette[(four >> 8) & 0xFF] | usesPalette[(four >> 24) & 0xFF] |
                       usesPalette[(four >> 40) & 0xFF] | usesPalette[four >> 56];
            }
            for (; i < tiles; ++i) {
                hit |= usesPalette[tile[2 * i + 1]];
            }
            if (hit) {
                return true;
            }
            pos += ResumeStep;
        }
    } while (pos < length - HeaderRoom - 1);
    return false;
}

bool IslandUsesPalette(const std::string& fileName, int palette, const TexturePaletteTableType& table) {
    IslandScanBuffer buffer;
    ReadIntoScanBuffer(buffer, fileName);
    return ScanBufferUsesPalette(buffer, palette, table);
}

PaletteUseResult FindPaletteUse(const std::vector<std::string>& paths, int palette,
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
            ReadIntoScanBuffer(buffers[worker], paths[index]);
            uses[index] = ScanBufferUsesPalette(buffers[worker], palette, table) ? 1 : 0;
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
