#include "texture_scan.h"

#include "texglobals/file_buffers.h"
#include "texglobals/texture_registry.h"

#include <algorithm>
#include <cstdio>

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

uint16_t WordAt(const uint8_t* data, int64_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// Writes one block of n tiles (starting at tiles) into the layers.
void StoreBlock(State& s, int64_t position, const uint8_t* data, int64_t tiles, int64_t n) {
    const int64_t x0 = static_cast<uint16_t>(TexGlobals::ReadValue(s, IslandSlot, 2, position + 16));
    const int64_t y0 = static_cast<uint16_t>(TexGlobals::ReadValue(s, IslandSlot, 2, position + 18));
    const int64_t rowWidth = TexGlobals::ReadValue(s, IslandSlot, 1, position + 20);
    if (rowWidth == 0) {
        return;
    }
    TexGlobals::IslandGrid& grid = *s.IslandGrid;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t row = y0 + i / rowWidth;
        const int64_t column = x0 + i % rowWidth;
        if (row >= IslandGridSize) {
            break; // every later tile lies further down
        }
        if (column >= IslandGridSize) {
            continue;
        }
        int32_t id = WordAt(data, tiles + 2 * i);
        if (id > HighestStoredId) {
            id = 0;
        }
        const int32_t rotation = id % 4;
        grid.TileTexture[row][column] = static_cast<uint16_t>(id - rotation);
        grid.TileRotation[row][column] = static_cast<uint8_t>(rotation);
        grid.TileImage[row][column] = 0;
    }
}

} // namespace

int TileKind(uint8_t lowByte) {
    const int column = lowByte / 32;
    const int row = (lowByte % 32) / 4;
    if (column > 5 || row > 5) {
        return 0;
    }
    return 1 + (column >= 3 ? 1 : 0) + (row >= 3 ? 2 : 0);
}

TextureScanResult ProcessBodenTiles(State& s, bool showResults) {
    TextureScanResult result;
    const TexGlobals::ChunkBuffer& buffer = s.IslandBuffer;
    // The file's bytes as far as the buffer really holds them.
    const int64_t fileLength =
        std::min<int64_t>(std::max<int32_t>(s.IslandFileLength, 0), static_cast<int64_t>(buffer.Capacity()));
    const uint8_t* data = buffer.Data();
    int kind = 0; // carried from tile to tile; 0 until the first tile with a kind of its own
    int32_t position = 0;
    do {
        TexGlobals::FindChunk(s, IslandSlot, -1, "GFXID", position);
        if (position < int64_t{s.IslandFileLength} - 20) {
            const int64_t length = TexGlobals::ReadValue(s, IslandSlot, 4, int64_t{position} + 12);
            const int64_t tiles = int64_t{position} + 22;
            // Tiles the length field claims, cut to those whose two bytes lie in the file.
            const int64_t n =
                std::min<int64_t>((length - 6) / 2, std::max<int64_t>(fileLength - tiles, 0) / 2);
            if (n > 0) {
                if (showResults) {
                    StoreBlock(s, position, data, tiles, n);
                }
                for (int64_t i = 0; i < n; ++i) {
                    int32_t id = WordAt(data, tiles + 2 * i);
                    if (id > HighestCountedId) {
                        id = 0xA000;
                    }
                    const int32_t group = id / 256;
                    if (!showResults && IsProblemGroup(group)) {
                        result.usesProblemGroup = true;
                    }
                    const int tileKind = TileKind(static_cast<uint8_t>(id % 256));
                    if (tileKind != 0) {
                        kind = tileKind;
                    }
                    auto& counts = s.TextureUseCounts[static_cast<std::size_t>(group)];
                    counts[0] += 1;
                    if (kind != 0) {
                        counts[static_cast<std::size_t>(kind)] += 1;
                    }
                    result.maxGroup = std::max(result.maxGroup, group);
                }
            }
            position += 5;
        }
    } while (position < int64_t{s.IslandFileLength} - 21);
    return result;
}

std::string ProblemGroupLine(const std::string& fileName, const std::string& text) {
    // Count characters, not bytes: a UTF-8 continuation byte does not start one.
    std::size_t characters = 0;
    for (const char c : fileName) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    std::string line = fileName;
    if (characters < 40) {
        line.append(40 - characters, ' ');
    }
    return line + text;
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
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(g));
        row.groupHex = hex;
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
