#include "terrain_layers.h"

#include "island_file.h"
#include "texglobals/file_buffers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace InselStuff {

using TexGlobals::IslandGridSize;
using TexGlobals::IslandSlot;
using TexGlobals::State;

namespace {

constexpr int64_t GridCells = IslandGridSize;

int32_t ClampPosition(int64_t p) {
    return static_cast<int32_t>(std::min<int64_t>(p, std::numeric_limits<int32_t>::max()));
}

// Tracks, per row of one layer, the columns already written, a bit a cell. Painting
// blocks from the last to the first and filling only unwritten cells gives the same layer
// as writing them in file order. A span of a block row covers at most 255 columns, so a
// call looks at no more than five words besides the runs it fills: the work stays linear
// in the rows visited however many blocks overlap.
class WrittenRuns {
  public:
    // Calls fill(from, to) for each run of unwritten columns within [first, last] and
    // records them as written.
    template <typename Fill> void WriteRuns(int64_t row, int64_t first, int64_t last, Fill fill) {
        uint64_t* words = bits_.data() + static_cast<std::size_t>(row) * Words;
        const int64_t end = last + 1;
        for (int64_t column = NextColumn(words, first, end, false); column < end;) {
            const int64_t stop = NextColumn(words, column, end, true);
            fill(column, stop);
            Mark(words, column, stop);
            column = NextColumn(words, stop, end, false);
        }
    }

  private:
    static constexpr std::size_t Words = (GridCells + 63) / 64;

    // The first column in [from, end) whose bit is `written`; end when there is none.
    static int64_t NextColumn(const uint64_t* words, int64_t from, int64_t end, bool written) {
        for (int64_t column = from; column < end;) {
            const auto w = static_cast<std::size_t>(column / 64);
            const uint64_t here = (written ? words[w] : ~words[w]) & (~uint64_t{0} << (column % 64));
            if (here != 0) {
                return std::min<int64_t>(end, static_cast<int64_t>(w) * 64 + std::countr_zero(here));
            }
            column = static_cast<int64_t>(w + 1) * 64;
        }
        return end;
    }

    static void Mark(uint64_t* words, int64_t from, int64_t to) {
        for (int64_t column = from; column < to;) {
            const auto w = static_cast<std::size_t>(column / 64);
            const int64_t wordEnd = std::min<int64_t>(to, static_cast<int64_t>(w + 1) * 64);
            const int bits = static_cast<int>(wordEnd - column);
            const uint64_t run = bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1);
            words[w] |= run << (column % 64);
            column = wordEnd;
        }
    }

    std::vector<uint64_t> bits_ = std::vector<uint64_t>(static_cast<std::size_t>(GridCells) * Words, 0);
};

// Copies count bytes from offset on into out; bytes outside the buffer read as 0.
void CopyBytes(const TexGlobals::ChunkBuffer& buffer, int64_t offset, int64_t count, uint8_t* out) {
    const auto size = static_cast<int64_t>(buffer.Capacity());
    const int64_t from = std::clamp<int64_t>(offset, 0, size);
    const int64_t to = std::clamp<int64_t>(offset + count, 0, size);
    if (from == offset && to == offset + count) {
        std::memcpy(out, buffer.Data() + from, static_cast<std::size_t>(count));
        return;
    }
    std::fill(out, out + count, uint8_t{0});
    if (from < to) {
        std::copy(buffer.Data() + from, buffer.Data() + to, out + (from - offset));
    }
}

// Fertility values above 10 count as 10. Groups of 16 let the compiler use vector
// instructions at -O2, which a loop of unknown length does not get.
void CapAtTen(uint8_t* cells, int64_t count) {
    int64_t c = 0;
    for (; c + 16 <= count; c += 16) {
        for (int64_t k = 0; k < 16; ++k) {
            cells[c + k] = std::min<uint8_t>(cells[c + k], 10);
        }
    }
    for (; c < count; ++c) {
        cells[c] = std::min<uint8_t>(cells[c], 10);
    }
}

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
        uint8_t* cells = layer[static_cast<std::size_t>(row)].data();
        CopyBytes(buffer, p + 16 + rowStart, columns, cells);
        CapAtTen(cells, columns);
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
    // Only chunks before the first GFXID count, so no search need look past it (the last
    // one would otherwise run through the tiles to the end of the file); without a GFXID
    // chunk the whole file is searched.
    const int64_t searchLimit = g <= s.IslandBuffer.HighestIndex() ? g : -1;
    std::vector<int32_t> blocks;
    int64_t p = insel;
    do {
        int32_t position = ClampPosition(p);
        TexGlobals::FindChunk(s, IslandSlot, searchLimit, "HEIGHT", position);
        p = position;
        if (p < g) {
            blocks.push_back(position);
        }
        p += 25;
    } while (p <= g);

    if (blocks.empty()) {
        return;
    }
    struct HeightBlock {
        int64_t at, count, x, y, rowWidth;
    };
    std::vector<HeightBlock> placed;
    placed.reserve(blocks.size());
    // How many cells painting every block in turn would write: each block's rows inside
    // the layer times its columns inside it.
    int64_t painted = 0;
    for (const int32_t at : blocks) {
        HeightBlock b{at, int64_t{TexGlobals::ReadValue(s, IslandSlot, 4, at + 12)} - 6,
                      TexGlobals::ReadValue(s, IslandSlot, 2, at + 16), TexGlobals::ReadValue(s, IslandSlot, 2, at + 18),
                      TexGlobals::ReadValue(s, IslandSlot, 1, at + 20)};
        if (b.rowWidth == 0 || b.count <= 0 || b.x >= GridCells) {
            continue;
        }
        const int64_t rows = std::min((b.count + b.rowWidth - 1) / b.rowWidth, std::max<int64_t>(GridCells - b.y, 0));
        painted += rows * std::min(b.rowWidth, GridCells - b.x);
        placed.push_back(b);
    }
    auto& layer = s.IslandGrid->TileHeight;
    const TexGlobals::ChunkBuffer& buffer = s.IslandBuffer;
    // Byte i of a block lies in row Y + i / Wb, column X + i % Wb; calls paint(row, from,
    // first, last) for each of its rows inside the layer, from the byte offset of column first.
    const auto eachRow = [](const HeightBlock& b, auto paint) {
        for (int64_t k = 0; b.y + k < GridCells; ++k) {
            const int64_t start = k * b.rowWidth;
            if (start >= b.count) {
                break;
            }
            const int64_t last = std::min(b.x + std::min(b.rowWidth, b.count - start), GridCells) - 1;
            paint(b.y + k, b.at + 22 + start, b.x, last);
        }
    };
    // Where the blocks write about a layer's worth (an island's own file), each is painted
    // over the ones before it, in file order. Blocks that overlap far more (a hostile file
    // can make every block claim the whole layer) are painted from the last to the first
    // into unwritten cells only, the same layer in time linear in the rows visited.
    if (painted <= 2 * GridCells * GridCells) {
        for (const HeightBlock& b : placed) {
            eachRow(b, [&](int64_t row, int64_t from, int64_t first, int64_t last) {
                CopyBytes(buffer, from, last + 1 - first, layer[static_cast<std::size_t>(row)].data() + first);
            });
        }
        return;
    }
    WrittenRuns written;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        eachRow(*it, [&](int64_t row, int64_t from, int64_t first, int64_t last) {
            uint8_t* cells = layer[static_cast<std::size_t>(row)].data();
            written.WriteRuns(row, first, last, [&](int64_t a, int64_t b) {
                CopyBytes(buffer, from + (a - first), b - a, cells + a);
            });
        });
    }
}

} // namespace InselStuff
