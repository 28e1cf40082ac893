#include "terrain_layers.h"

#include "island_file.h"
#include "texglobals/file_buffers.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace InselStuff {

using TexGlobals::IslandGridSize;
using TexGlobals::IslandSlot;
using TexGlobals::State;

namespace {

constexpr int64_t GridCells = IslandGridSize;

int32_t ClampPosition(int64_t p) { return static_cast<int32_t>(std::min<int64_t>(p, std::numeric_limits<int32_t>::max())); }

// Tracks, per row of one layer, which cells are still unwritten: next[c] leads to the
// first unwritten column at or after c (GridCells when none). Painting blocks from the
// last to the first and skipping written cells gives the same layer as writing them
// in file order, with work bounded by rows visited plus cells written.
class UnwrittenCells {
public:
    UnwrittenCells() : next_(static_cast<std::size_t>(GridCells * (GridCells + 1))) {
        for (int64_t row = 0; row < GridCells; ++row) {
            for (int64_t c = 0; c <= GridCells; ++c) {
                next_[Index(row, c)] = static_cast<uint16_t>(c);
            }
        }
    }

    int64_t FirstFrom(int64_t row, int64_t column) {
        auto c = static_cast<uint16_t>(column);
        while (next_[Index(row, c)] != c) {
            const uint16_t skip = next_[Index(row, next_[Index(row, c)])];
            next_[Index(row, c)] = skip; // path halving
            c = skip;
        }
        return c;
    }

    void MarkWritten(int64_t row, int64_t column) { next_[Index(row, column)] = static_cast<uint16_t>(column + 1); }

private:
    static std::size_t Index(int64_t row, int64_t column) {
        return static_cast<std::size_t>(row * (GridCells + 1) + column);
    }
    std::vector<uint16_t> next_;
};

} // namespace

void ReadFertility(State& s) {
    int32_t position = 0;
    TexGlobals::FindChunk(s, IslandSlot, -1, "FRUCHTBAR", position);
    const int64_t p = position;
    const int64_t length = TexGlobals::ReadValue(s, IslandSlot, 4, p + 12);
    const int64_t width = GetIslandWidth(s);
    // A width of 0 gives no rows to lay the data out in.
    if (width == 0 || length <= 0) {
        return;
    }
    auto& layer = s.IslandGrid->TileFertility;
    const TexGlobals::ChunkBuffer& buffer = s.IslandBuffer;
    // Byte i lies in row i / W, column i % W; rows and columns past 400 are skipped.
    for (int64_t row = 0; row < GridCells; ++row) {
        const int64_t rowStart = row * width;
        if (rowStart >= length) {
            break;
        }
        const int64_t columns = std::min({width, GridCells, length - rowStart});
        auto& cells = layer[static_cast<std::size_t>(row)];
        for (int64_t c = 0; c < columns; ++c) {
            const uint8_t v = buffer.At(p + 16 + rowStart + c);
            cells[static_cast<std::size_t>(c)] = std::min<uint8_t>(v, 10);
        }
    }
}

void ReadHeights(State& s) {
    int32_t firstTiles = 0;
    TexGlobals::FindChunk(s, IslandSlot, -1, "GFXID", firstTiles);
    const int64_t g = firstTiles;

    int32_t insel = 0;
    TexGlobals::FindChunk(s, IslandSlot, -1, "INSEL", insel);

    // Walk the HEIGHT chunks as the file lists them: each search resumes 25 bytes after
    // the previous hit, so a chunk closer than that to the one before is passed over.
    std::vector<int32_t> blocks;
    int64_t p = insel;
    do {
        int32_t position = ClampPosition(p);
        TexGlobals::FindChunk(s, IslandSlot, -1, "HEIGHT", position);
        p = position;
        if (p < g) {
            blocks.push_back(position);
        }
        p += 25;
    } while (p <= g);

    if (blocks.empty()) {
        return;
    }
    auto& layer = s.IslandGrid->TileHeight;
    const TexGlobals::ChunkBuffer& buffer = s.IslandBuffer;
    UnwrittenCells unwritten;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const int64_t at = *it;
        const int64_t count = int64_t{TexGlobals::ReadValue(s, IslandSlot, 4, at + 12)} - 6;
        const int64_t x = TexGlobals::ReadValue(s, IslandSlot, 2, at + 16);
        const int64_t y = TexGlobals::ReadValue(s, IslandSlot, 2, at + 18);
        const int64_t rowWidth = TexGlobals::ReadValue(s, IslandSlot, 1, at + 20);
        if (rowWidth == 0 || count <= 0 || x >= GridCells) {
            continue;
        }
        // Byte i lies in row Y + i / Wb, column X + i % Wb.
        for (int64_t k = 0; y + k < GridCells; ++k) {
            const int64_t start = k * rowWidth;
            if (start >= count) {
                break;
            }
            const int64_t row = y + k;
            const int64_t last = std::min(x + std::min(rowWidth, count - start), GridCells) - 1;
            auto& cells = layer[static_cast<std::size_t>(row)];
            for (int64_t c = unwritten.FirstFrom(row, x); c <= last; c = unwritten.FirstFrom(row, c + 1)) {
                cells[static_cast<std::size_t>(c)] = buffer.At(at + 22 + start + (c - x));
                unwritten.MarkWritten(row, c);
            }
        }
    }
}

} // namespace InselStuff
