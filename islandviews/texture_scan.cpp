#include "texture_scan.h"

#include "texarchive/texture_row.h"
#include "texglobals/file_buffers.h"
#include "texglobals/little_endian.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"
#include "texglobals/tile_chunk_walker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

namespace IslandViews {

using TexGlobals::IslandGridSize;
using TexGlobals::IslandSlot;
using TexGlobals::State;

namespace {

constexpr int32_t HighestCountedId = 0x9FFF; // higher IDs count as 0xA000
constexpr int32_t HighestStoredId = 40500;   // higher IDs are stored as 0

bool IsProblemGroup(int32_t group) {
    return group == 0x33 || group == 0x36 || group == 0x37 || group == 0x74;
}

// Writes the tiles of a chunk from its first one handed over into the layers. Tile i lies
// in row y0 + i / Wb, column x0 + i % Wb; the walk steps through the rows instead of
// dividing, and leaves out the cells beyond the layers.
void StoreBlock(State& s, const TexGlobals::TileChunk& chunk, const uint8_t* data) {
    const int64_t x0 = TexGlobals::LittleEndian16(data + chunk.position + 16);
    const int64_t y0 = TexGlobals::LittleEndian16(data + chunk.position + 18);
    const int64_t rowWidth = data[chunk.position + 20];
    if (rowWidth == 0 || x0 >= IslandGridSize) {
        return;
    }
    TexGlobals::IslandGrid& grid = *s.IslandGrid;
    int64_t i = chunk.firstTile;
    int64_t row = y0 + i / rowWidth;
    int64_t column = i % rowWidth; // within the block's row
    while (i < chunk.tileCount && row < IslandGridSize) {
        const int64_t rowEnd = std::min(rowWidth, column + (chunk.tileCount - i));
        const int64_t insideEnd = std::min<int64_t>(rowEnd, IslandGridSize - x0);
        uint16_t* texture = grid.TileTexture[static_cast<std::size_t>(row)].data() + x0;
        uint8_t* rotation = grid.TileRotation[static_cast<std::size_t>(row)].data() + x0;
        uint16_t* image = grid.TileImage[static_cast<std::size_t>(row)].data() + x0;
        for (int64_t k = column; k < insideEnd; ++k) {
            int32_t id = TexGlobals::LittleEndian16(data + chunk.TileOffset(i + (k - column)));
            if (id > HighestStoredId) {
                id = 0;
            }
            const int32_t turn = id % 4;
            texture[k] = static_cast<uint16_t>(id - turn);
            rotation[k] = static_cast<uint8_t>(turn);
            image[k] = 0;
        }
        i += rowEnd - column;
        column = 0;
        ++row;
    }
}

// Where a tile ID is counted: IDs above 0x9FFF count as 0xA000; each entry holds the
// group times 8 plus the tile's own kind (0 for none), so one lookup replaces the
// clamp, the split and the kind table.
struct CountSlots {
    std::array<uint16_t, 65536> slot{};
    CountSlots() {
        for (uint32_t id = 0; id < slot.size(); ++id) {
            const uint32_t counted = std::min<uint32_t>(id, HighestCountedId + 1);
            slot[id] =
                static_cast<uint16_t>((counted >> 8) * 8 + static_cast<uint32_t>(TileKind(counted & 0xFF)));
        }
    }
};

const CountSlots& Slots() {
    static const CountSlots slots;
    return slots;
}

// One scan's tile counts per group and kind (0 = no kind yet), in four interleaved copies:
// neighbouring tiles mostly share group and kind, and four copies let their increments run
// side by side instead of each waiting for the one before.
class ScanCounts {
  public:
    static constexpr std::size_t Kinds = 5;

    // Counts n tile IDs read little-endian from tiles; kind is the kind carried in from the
    // tile before, and the one carried out is returned.
    int CountTiles(const uint8_t* tiles, int64_t n, int kind) {
        const std::array<uint16_t, 65536>& slot = Slots().slot;
        uint32_t carried = static_cast<uint32_t>(kind);
        auto countOne = [&](std::size_t copy, uint32_t id) {
            const uint32_t entry = slot[id];
            const uint32_t own = entry & 7;
            carried = own != 0 ? own : carried;
            ++copies_[copy][(entry & ~7u) + carried];
        };
        int64_t i = 0;
        // Four tiles per 8-byte read: fewer loads leave the load ports to the counters.
        for (; i + 4 <= n; i += 4) {
            const uint64_t four = TexGlobals::LittleEndian64(tiles + 2 * i);
            countOne(0, static_cast<uint32_t>(four & 0xFFFF));
            countOne(1, static_cast<uint32_t>((four >> 16) & 0xFFFF));
            countOne(2, static_cast<uint32_t>((four >> 32) & 0xFFFF));
            countOne(3, static_cast<uint32_t>(four >> 48));
        }
        for (; i < n; ++i) {
            countOne(0, TexGlobals::LittleEndian16(tiles + 2 * i));
        }
        return static_cast<int>(carried);
    }

    std::array<uint32_t, Kinds> Group(std::size_t g) const {
        std::array<uint32_t, Kinds> out{};
        for (const auto& copy : copies_) {
            for (std::size_t k = 0; k < Kinds; ++k) {
                out[k] += copy[g * 8 + k];
            }
        }
        return out;
    }

  private:
    // Each copy padded by a cache line, so the same counter in two copies does not share
    // its address bits below 4 KB (which would make the processor wait between them).
    std::array<std::array<uint32_t, 256 * 8 + 16>, 4> copies_{};
};

} // namespace

int TileKind(uint8_t lowByte) {
    const int column = lowByte / 32;
    const int row = (lowByte % 32) / 4;
    if (column > 5 || row > 5) {
        return 0;
    }
    return 1 + (column >= 3 ? 1 : 0) + (row >= 3 ? 2 : 0);
}

int64_t TextureScanTileBudget(int64_t fileLength) {
    return WholeTilesPerFileByte * std::max<int64_t>(fileLength, 0);
}

TextureScanResult ProcessBodenTiles(State& s, bool showResults) {
    TextureScanResult result;
    const TexGlobals::ChunkBuffer& buffer = s.IslandBuffer;
    // The file's bytes as far as the buffer really holds them.
    const int64_t fileLength =
        std::min<int64_t>(std::max<int32_t>(s.IslandFileLength, 0), static_cast<int64_t>(buffer.Capacity()));
    const uint8_t* data = buffer.Data();
    auto counts = std::make_unique<ScanCounts>();
    int kind = 0; // carried from tile to tile; 0 until the first tile with a kind of its own
    // Every tile of every chunk counts, also where chunks overlap, up to the budget; after
    // a chunk the search resumes 5 bytes behind its tag.
    TexGlobals::TileChunkWalker walk(data, fileLength, 5, TextureScanTileBudget(fileLength));
    TexGlobals::TileChunk chunk;
    while (walk.Next(chunk)) {
        const int64_t n = chunk.tileCount - chunk.firstTile;
        if (n <= 0) {
            continue;
        }
        if (showResults) {
            StoreBlock(s, chunk, data);
        }
        kind = counts->CountTiles(data + chunk.TileOffset(chunk.firstTile), n, kind);
    }

    // Add this scan's counts to the table; the highest group and the problem groups follow from them.
    for (std::size_t g = 0; g < 256; ++g) {
        const std::array<uint32_t, ScanCounts::Kinds> perKind = counts->Group(g);
        uint32_t total = 0;
        for (uint32_t c : perKind) {
            total += c;
        }
        if (total == 0) {
            continue;
        }
        auto& row = s.TextureUseCounts[g];
        row[0] += total;
        for (std::size_t k = 1; k < ScanCounts::Kinds; ++k) {
            row[k] += perKind[k];
        }
        result.maxGroup = static_cast<int32_t>(g);
        if (!showResults && IsProblemGroup(static_cast<int32_t>(g))) {
            result.usesProblemGroup = true;
        }
    }
    return result;
}

std::string ProblemGroupLine(const std::string& fileName, const std::string& text) {
    return TexGlobals::PadToCharacters(fileName, 40) + text;
}

std::vector<TextureListRow> TextureListRows(State& s, int32_t maxGroup) {
    std::vector<TextureListRow> rows;
    const int32_t last = std::min<int32_t>(maxGroup, 255);
    for (int32_t g = 0; g <= last; ++g) {
        if (s.TextureUseCounts[static_cast<std::size_t>(g)][0] == 0) {
            continue;
        }
        TextureListRow row;
        row.group = static_cast<uint8_t>(g);
        row.groupHex = TexArchive::TextureIdText(g);
        row.name = "-";
        if (g == 0) {
            row.statusLine = 167;
        } else {
            TexGlobals::FindTexture(s, g);
            if (s.CurrentTexture != nullptr) {
                row.name = s.CurrentTexture->Name;
                row.inArchive = true;
                row.statusLine = 165;
            } else {
                row.statusLine = 166;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace IslandViews
