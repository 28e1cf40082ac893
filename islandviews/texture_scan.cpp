#include "texture_scan.h"

#include "texarchive/texture_row.h"
#include "texglobals/file_buffers.h"
#include "texglobals/little_endian.h"
#include "texglobals/problem_groups.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"
#include "texglobals/tile_chunk_walker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace IslandViews {

using TexGlobals::IslandGridSize;
using TexGlobals::IslandSlot;
using TexGlobals::State;

namespace {

constexpr int32_t HighestCountedId = 0x9FFF; // higher IDs count as 0xA000
constexpr int32_t HighestStoredId = 40500;   // higher IDs are stored as 0

using TexGlobals::IsProblemGroup;

// A GFXID chunk as the scan uses it: where its tag lies and how many of its tiles lie in
// the file.
struct ClaimedTiles {
    int64_t position;
    int64_t tileCount;

    int64_t TileOffset(int64_t i) const { return position + TexGlobals::TileChunk::TilesOffset + 2 * i; }
};

// The block header of a chunk: tile i lies in row y0 + i / rowWidth, column x0 + i % rowWidth.
struct BlockPlace {
    int64_t x0;
    int64_t y0;
    int64_t rowWidth;

    BlockPlace(const ClaimedTiles& chunk, const uint8_t* data)
        : x0(TexGlobals::LittleEndian16(data + chunk.position + 16)),
          y0(TexGlobals::LittleEndian16(data + chunk.position + 18)), rowWidth(data[chunk.position + 20]) {}

    // Whether any of its cells can lie inside the layers.
    bool ReachesTheLayers() const { return rowWidth != 0 && x0 < IslandGridSize && y0 < IslandGridSize; }
};

// What a layer cell holds for a tile ID: IDs above 40500 are stored as 0, the two low
// bits are the rotation.
void StoreCell(TexGlobals::IslandGrid& grid, int64_t row, int64_t column, int32_t id) {
    if (id > HighestStoredId) {
        id = 0;
    }
    const int32_t turn = id % 4;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    grid.TileTexture[r][c] = static_cast<uint16_t>(id - turn);
    grid.TileRotation[r][c] = static_cast<uint8_t>(turn);
    grid.TileImage[r][c] = 0;
}

// Writes all tiles of a chunk into the layers. The walk steps through the rows instead of
// dividing, and leaves out the cells beyond the layers. Each row's cells go to the three
// layers in separate loops over local row pointers, which the compiler turns into vector
// code (one loop writing bytes and words at once could alias the tile bytes).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
void StoreBlock(State& s, const ClaimedTiles& chunk, const uint8_t* data) {
    const BlockPlace place(chunk, data);
    if (!place.ReachesTheLayers()) {
        return;
    }
    TexGlobals::IslandGrid& grid = *s.IslandGrid;
    const int64_t columns = std::min<int64_t>(place.rowWidth, IslandGridSize - place.x0);
    std::array<uint16_t, 256> ids; // a row holds at most 255 tiles; each row writes what it reads
    for (int64_t row = place.y0, i = 0; i < chunk.tileCount && row < IslandGridSize;
         ++row, i += place.rowWidth) {
        const int64_t inside = std::min(columns, chunk.tileCount - i);
        const uint8_t* tiles = data + chunk.TileOffset(i);
        const auto r = static_cast<std::size_t>(row);
        const auto c = static_cast<std::size_t>(place.x0);
        for (int64_t k = 0; k < inside; ++k) {
            // IDs above 40500 are stored as 0.
            const uint16_t id = TexGlobals::LittleEndian16(tiles + 2 * k);
            ids[static_cast<std::size_t>(k)] = id > HighestStoredId ? uint16_t{0} : id;
        }
        uint16_t* texture = grid.TileTexture[r].data() + c;
        uint16_t* image = grid.TileImage[r].data() + c;
        uint8_t* rotation = grid.TileRotation[r].data() + c;
        // The zeros go with the textures: a fill of their own (which GCC would make of this
        // loop unless told not to) becomes a string store, whose start-up costs more than
        // a row of 32 cells.
        for (int64_t k = 0; k < inside; ++k) {
            texture[k] = static_cast<uint16_t>(ids[static_cast<std::size_t>(k)] & ~3u);
            image[k] = 0;
        }
        for (int64_t k = 0; k < inside; ++k) {
            rotation[k] = static_cast<uint8_t>(ids[static_cast<std::size_t>(k)] & 3u);
        }
    }
}

// Which layer cells are still free, for filling the layers from the last chunk to the
// first: a cell takes what the first of those visits brings, which is what the last chunk
// in file order to store it left there. Per row the next free column at or after a column,
// and per column the next free row, as sets of merged runs with path halving; a block is
// walked along its shorter side, so a chunk whose cells are all taken costs at most
// min(row width, rows) look-ups however many tiles it claims.
class FreeCells {
  public:
    static constexpr int Side = IslandGridSize;

    bool AllTaken() const { return taken_ == Side * Side; }

    // Calls take(row, column) once for every free cell in rows [row0, row1) and columns
    // [column0, column1), all inside the layers, and marks it taken.
    template <typename Take> void TakeRectangle(int row0, int row1, int column0, int column1, Take take) {
        if (row1 - row0 <= column1 - column0) {
            for (int row = row0; row < row1; ++row) {
                uint16_t* links = rows_.Line(row);
                for (int column = Find(links, column0); column < column1; column = Find(links, column + 1)) {
                    Mark(row, column);
                    take(row, column);
                }
            }
        } else {
            for (int column = column0; column < column1; ++column) {
                uint16_t* links = columns_.Line(column);
                for (int row = Find(links, row0); row < row1; row = Find(links, row + 1)) {
                    Mark(row, column);
                    take(row, column);
                }
            }
        }
    }

  private:
    // The links of every row (or every column): links[at] leads towards the next free
    // place at or after `at`, Side when none. A line's links are set up the first time it
    // is used, so a file whose chunks reach few cells pays for those, not for the layers.
    class Lines {
      public:
        uint16_t* Line(int line) {
            uint16_t* links = links_.get() + static_cast<std::size_t>(line) * (Side + 1);
            if (ready_[static_cast<std::size_t>(line)] == 0) {
                ready_[static_cast<std::size_t>(line)] = 1;
                std::iota(links, links + Side + 1, uint16_t{0});
            }
            return links;
        }

      private:
        std::unique_ptr<uint16_t[]> links_{new uint16_t[static_cast<std::size_t>(Side) * (Side + 1)]};
        std::array<uint8_t, Side> ready_{};
    };

    // The next free place at or after `at` along one line, halving the paths walked.
    static int Find(uint16_t* links, int at) {
        while (links[at] != at) {
            links[at] = links[links[at]];
            at = links[at];
        }
        return at;
    }

    void Mark(int row, int column) {
        rows_.Line(row)[column] = static_cast<uint16_t>(column + 1);
        columns_.Line(column)[row] = static_cast<uint16_t>(row + 1);
        ++taken_;
    }

    Lines rows_;    // per row, the next free column
    Lines columns_; // per column, the next free row
    int taken_ = 0;
};

// Fills the layers as storing every chunk in file order would, in time near-linear in the
// chunks and the cells: from the last chunk to the first, each cell is written once.
void StoreBlocksFromTheLast(State& s, const std::vector<ClaimedTiles>& chunks, const uint8_t* data) {
    TexGlobals::IslandGrid& grid = *s.IslandGrid;
    FreeCells free;
    for (auto it = chunks.rbegin(); it != chunks.rend() && !free.AllTaken(); ++it) {
        const ClaimedTiles& chunk = *it;
        const BlockPlace place(chunk, data);
        if (chunk.tileCount == 0 || !place.ReachesTheLayers()) {
            continue;
        }
        const int64_t fullRows = chunk.tileCount / place.rowWidth;
        const int64_t lastRowTiles = chunk.tileCount % place.rowWidth;
        const auto x0 = static_cast<int>(place.x0);
        const auto y0 = static_cast<int>(place.y0);
        const auto take = [&](int row, int column) {
            const int64_t i = (row - place.y0) * place.rowWidth + (column - place.x0);
            StoreCell(grid, row, column, TexGlobals::LittleEndian16(data + chunk.TileOffset(i)));
        };
        const auto columnsUpTo = [&](int64_t tiles) {
            return static_cast<int>(std::min<int64_t>(place.x0 + tiles, IslandGridSize));
        };
        const auto rowEnd = static_cast<int>(std::min<int64_t>(place.y0 + fullRows, IslandGridSize));
        free.TakeRectangle(y0, rowEnd, x0, columnsUpTo(place.rowWidth), take);
        if (lastRowTiles > 0 && rowEnd < IslandGridSize) {
            free.TakeRectangle(rowEnd, rowEnd + 1, x0, columnsUpTo(lastRowTiles), take);
        }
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

// The kind of a tile's own (0 for none) by its low byte.
struct LowByteKinds {
    std::array<uint8_t, 256> kind{};
    LowByteKinds() {
        for (int low = 0; low < 256; ++low) {
            kind[static_cast<std::size_t>(low)] = static_cast<uint8_t>(TileKind(static_cast<uint8_t>(low)));
        }
    }
};

const LowByteKinds& OwnKinds() {
    static const LowByteKinds kinds;
    return kinds;
}

// One scan's tile counts per group and kind (0 = no kind yet), in four interleaved copies:
// neighbouring tiles mostly share group and kind, and four copies let their increments run
// side by side instead of each waiting for the one before.
//
// A tile counts at group times 8 plus its kind: its own, or else the one carried from the
// tiles before it. Eight tiles at a time, vector code works out each one's place: the
// clamp to 0xA000, the group, the kind of its own from the low byte's column and row, and
// the carried kind, spread to the tiles without one by a prefix fill in three shifts. Only
// the increments are left one by one, with no chain from tile to tile.
class ScanCounts {
  public:
    // Counts n tile IDs read little-endian from tiles; kind is the kind carried in from the
    // tile before, and the one carried out is returned.
    int CountTiles(const uint8_t* tiles, int64_t n, int kind) {
        uint32_t carried = static_cast<uint32_t>(kind);
        int64_t i = 0;
#if defined(__SSE2__)
        if constexpr (std::endian::native == std::endian::little) {
            alignas(16) uint16_t places[8];
            for (; i + 8 <= n; i += 8) {
                carried = PlacesOfEight(tiles + 2 * i, carried, places);
                for (std::size_t t = 0; t < 8; t += 4) {
                    ++copies_[0][places[t]];
                    ++copies_[1][places[t + 1]];
                    ++copies_[2][places[t + 2]];
                    ++copies_[3][places[t + 3]];
                }
            }
        }
#endif
        const std::array<uint8_t, 256>& kinds = OwnKinds().kind;
        for (; i < n; ++i) {
            const uint32_t counted =
                std::min<uint32_t>(TexGlobals::LittleEndian16(tiles + 2 * i), HighestCountedId + 1);
            const uint32_t own = kinds[counted & 0xFF];
            carried = own != 0 ? own : carried;
            ++copies_[0][(counted >> 8) * 8 + carried];
        }
        return static_cast<int>(carried);
    }

    // Adds the counts to out, indexed by group times 8 plus kind.
    void AddTo(std::vector<uint64_t>& out) const {
        for (const auto& copy : copies_) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] += copy[i];
            }
        }
    }

  private:
#if defined(__SSE2__)
    // The counter places of the eight tiles at tiles (little-endian words on a
    // little-endian machine); returns the kind carried out of them.
    static uint32_t PlacesOfEight(const uint8_t* tiles, uint32_t carried, uint16_t (&places)[8]) {
        const __m128i ids = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tiles));
        // min(id, 0xA000) as id - max(id - 0xA000, 0), with SSE2's saturating subtraction.
        const __m128i counted =
            _mm_sub_epi16(ids, _mm_subs_epu16(ids, _mm_set1_epi16(static_cast<short>(0xA000))));
        const __m128i group8 = _mm_and_si128(_mm_srli_epi16(counted, 5), _mm_set1_epi16(0x7F8));
        const __m128i column = _mm_and_si128(_mm_srli_epi16(counted, 5), _mm_set1_epi16(7));
        const __m128i row = _mm_and_si128(_mm_srli_epi16(counted, 2), _mm_set1_epi16(7));
        const __m128i two = _mm_set1_epi16(2);
        const __m128i five = _mm_set1_epi16(5);
        // Kind 1 + (column >= 3) + 2 (row >= 3) where column and row are at most 5, else 0
        // (a compare gives -1 where it holds).
        const __m128i inside = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpgt_epi16(column, five), _mm_cmpgt_epi16(row, five)), _mm_set1_epi16(-1));
        const __m128i own = _mm_and_si128(
            inside, _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(1), _mm_cmpgt_epi16(column, two)),
                                  _mm_add_epi16(_mm_cmpgt_epi16(row, two), _mm_cmpgt_epi16(row, two))));
        // Tiles of an island nearly all have a kind of their own: when all eight do, they
        // count under it and carry the last one out.
        const __m128i zero = _mm_setzero_si128();
        const __m128i kindless = _mm_cmpeq_epi16(own, zero);
        if (_mm_movemask_epi8(kindless) == 0) {
            _mm_store_si128(reinterpret_cast<__m128i*>(places), _mm_add_epi16(group8, own));
            return static_cast<uint32_t>(places[7] & 7);
        }
        // Each tile without a kind takes the last kind before it among the eight, then the
        // carried one.
        __m128i kind = own;
        kind = _mm_or_si128(kind, _mm_and_si128(kindless, _mm_slli_si128(kind, 2)));
        kind = _mm_or_si128(kind, _mm_and_si128(_mm_cmpeq_epi16(kind, zero), _mm_slli_si128(kind, 4)));
        kind = _mm_or_si128(kind, _mm_and_si128(_mm_cmpeq_epi16(kind, zero), _mm_slli_si128(kind, 8)));
        // The kind carried out comes from the eight alone where one of them has a kind, so
        // the carried kind passes from step to step through one scalar select, not
        // through the vector code.
        const auto last = static_cast<uint32_t>(_mm_extract_epi16(kind, 7));
        kind = _mm_or_si128(
            kind, _mm_and_si128(_mm_cmpeq_epi16(kind, zero), _mm_set1_epi16(static_cast<short>(carried))));
        _mm_store_si128(reinterpret_cast<__m128i*>(places), _mm_add_epi16(group8, kind));
        return last != 0 ? last : carried;
    }
#endif

    // Each copy padded by a cache line, so the same counter in two copies does not share
    // its address bits below 4 KB (which would make the processor wait between them).
    std::array<std::array<uint32_t, 256 * 8 + 16>, 4> copies_{};
};

// Where the tiles with a kind of their own lie, for finding the nearest one before or
// after an offset in its lane (tiles at even and at odd offsets form two lanes): a bit per
// offset, and per 64 offsets the nearest such tile of each lane on either side. About a
// third of a byte per byte of the file.
class KindedTiles {
  public:
    KindedTiles(const uint8_t* data, int64_t length, const std::array<uint16_t, 65536>& slot)
        : words_(static_cast<std::size_t>(std::max<int64_t>(length, 0) / 64 + 1)), bits_(words_, 0),
          before_(2 * words_, -1), after_(2 * words_, None) {
        for (int64_t at = 0; at + 1 < length; ++at) {
            if ((slot[TexGlobals::LittleEndian16(data + at)] & 7) != 0) {
                bits_[static_cast<std::size_t>(at / 64)] |= uint64_t{1} << (at % 64);
            }
        }
        for (std::size_t lane = 0; lane < 2; ++lane) {
            int64_t last = -1;
            for (std::size_t w = 0; w < words_; ++w) {
                before_[2 * w + lane] = last;
                if (const uint64_t in = bits_[w] & LaneMask(lane); in != 0) {
                    last = static_cast<int64_t>(w * 64) + 63 - std::countl_zero(in);
                }
            }
            int64_t next = None;
            for (std::size_t w = words_; w-- > 0;) {
                after_[2 * w + lane] = next;
                if (const uint64_t in = bits_[w] & LaneMask(lane); in != 0) {
                    next = static_cast<int64_t>(w * 64) + std::countr_zero(in);
                }
            }
        }
    }

    static constexpr int64_t None = std::numeric_limits<int64_t>::max();

    // The last such tile at or before `at` in its lane; -1 if none.
    int64_t AtOrBefore(int64_t at) const {
        const auto w = static_cast<std::size_t>(at / 64);
        const std::size_t lane = static_cast<std::size_t>(at & 1);
        const int bit = static_cast<int>(at % 64);
        const uint64_t upTo = bit == 63 ? ~uint64_t{0} : (uint64_t{1} << (bit + 1)) - 1;
        const uint64_t in = bits_[w] & LaneMask(lane) & upTo;
        return in != 0 ? static_cast<int64_t>(w * 64) + 63 - std::countl_zero(in) : before_[2 * w + lane];
    }

    // The first such tile at or after `at` in its lane; None if none.
    int64_t AtOrAfter(int64_t at) const {
        const auto w = static_cast<std::size_t>(at / 64);
        const std::size_t lane = static_cast<std::size_t>(at & 1);
        const uint64_t from = ~uint64_t{0} << (at % 64);
        const uint64_t in = bits_[w] & LaneMask(lane) & from;
        return in != 0 ? static_cast<int64_t>(w * 64) + std::countr_zero(in) : after_[2 * w + lane];
    }

  private:
    static uint64_t LaneMask(std::size_t lane) {
        return lane == 0 ? 0x5555555555555555u : 0xAAAAAAAAAAAAAAAAu;
    }

    std::size_t words_;
    std::vector<uint64_t> bits_;
    std::vector<int64_t> before_; // per word and lane: the last such tile in the words before
    std::vector<int64_t> after_;  // per word and lane: the first such tile in the words after
};

// Counts every claim of every chunk as the chunk-by-chunk reading does, in time linear in
// the file's length and its number of chunks, however the chunks overlap.
//
// A chunk's tiles all lie in the lane of its parity. Within a lane, a tile counts once for
// every chunk that claims it: a difference array over the lane gives that number. The kind
// a tile counts under is its own, if it has one; else the kind of the nearest tile with a
// kind before it in the lane, for every chunk that claims that tile too; else (for a chunk
// that starts behind it) the kind that chunk carried in, which is the kind the chunk before
// it in walk order ended with. So each chunk adds one span at the head of its tiles, up to
// its first tile with a kind, to the difference array of its carried kind, and one sweep
// per lane sums it all. The lanes are swept one after the other in the same arrays.
void CountByClaims(const uint8_t* data, int64_t length, const std::vector<ClaimedTiles>& chunks,
                   std::vector<uint64_t>& out) {
    const std::array<uint16_t, 65536>& slot = Slots().slot;
    const KindedTiles kinded(data, length, slot);

    // The kind each chunk carries in (0 while no tile had a kind yet), in walk order.
    std::vector<uint8_t> carriedIn(chunks.size(), 0);
    uint8_t carried = 0;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        carriedIn[c] = carried;
        if (chunks[c].tileCount == 0) {
            continue;
        }
        const int64_t last = kinded.AtOrBefore(chunks[c].TileOffset(chunks[c].tileCount - 1));
        if (last >= chunks[c].TileOffset(0)) {
            carried = static_cast<uint8_t>(slot[TexGlobals::LittleEndian16(data + last)] & 7);
        }
    }

    // Per tile of a lane: chunks whose tiles start minus those that end there, and the
    // same for the spans that count under a carried kind 0..4.
    struct Steps {
        int32_t claims = 0;
        std::array<int32_t, 5> carried{};
    };
    const int64_t lastTile = length - 2; // the last offset where a whole tile lies
    std::vector<Steps> steps(static_cast<std::size_t>(std::max<int64_t>(length, 0) / 2 + 2));
    for (int64_t lane = 0; lane < 2; ++lane) {
        if (lane == 1) {
            std::fill(steps.begin(), steps.end(), Steps{});
        }
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const ClaimedTiles& chunk = chunks[c];
            const int64_t begin = chunk.TileOffset(0);
            if (chunk.tileCount == 0 || (begin & 1) != lane) {
                continue;
            }
            const int64_t end = chunk.TileOffset(chunk.tileCount);
            ++steps[static_cast<std::size_t>(begin / 2)].claims;
            --steps[static_cast<std::size_t>(end / 2)].claims;
            const int64_t carriedEnd = std::min(end, kinded.AtOrAfter(begin));
            if (carriedEnd > begin) {
                ++steps[static_cast<std::size_t>(begin / 2)].carried[carriedIn[c]];
                --steps[static_cast<std::size_t>(carriedEnd / 2)].carried[carriedIn[c]];
            }
        }

        int64_t claims = 0;
        std::array<int64_t, 5> carriedClaims{};
        uint32_t kindBefore = 0;
        for (int64_t at = lane; at <= lastTile; at += 2) {
            const Steps& step = steps[static_cast<std::size_t>(at / 2)];
            claims += step.claims;
            int64_t allCarried = 0;
            for (std::size_t k = 0; k < carriedClaims.size(); ++k) {
                carriedClaims[k] += step.carried[k];
                allCarried += carriedClaims[k];
            }
            const uint32_t entry = slot[TexGlobals::LittleEndian16(data + at)];
            const uint32_t own = entry & 7;
            uint64_t* group = out.data() + (entry & ~7u);
            if (own != 0) {
                group[own] += static_cast<uint64_t>(claims);
                kindBefore = own;
            } else if (claims != 0) {
                for (std::size_t k = 0; k < carriedClaims.size(); ++k) {
                    group[k] += static_cast<uint64_t>(carriedClaims[k]);
                }
                group[kindBefore] += static_cast<uint64_t>(claims - allCarried);
            }
        }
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

namespace {

// The file's bytes as far as the buffer really holds them.
int64_t ScannedLength(const State& s) {
    return std::min<int64_t>(std::max<int32_t>(s.IslandFileLength, 0),
                             static_cast<int64_t>(s.IslandBuffer.Capacity()));
}

// The chunks of the island in s in walk order (after a chunk the search resumes 5 bytes
// behind its tag; fileLength is its scanned length), and the way to read their claims.
// The walk goes through the index of the island's tags when that describes these bytes.
std::vector<ClaimedTiles> WalkChunks(const State& s, const uint8_t* data, int64_t fileLength,
                                     TileClaimMethod& method) {
    std::vector<ClaimedTiles> chunks;
    int64_t claimed = 0;
    const TexGlobals::TagIndex* tags = fileLength == s.IslandFileLength ? TexGlobals::IslandTagIndex(s) : nullptr;
    TexGlobals::TileChunkWalker walk(data, fileLength, 5, tags);
    TexGlobals::TileChunk chunk;
    while (walk.Next(chunk)) {
        chunks.push_back({chunk.position, chunk.tileCount});
        claimed += chunk.tileCount;
    }
    if (method == TileClaimMethod::Automatic) {
        method = claimed <= ChunkByChunkClaimLimit(fileLength) ? TileClaimMethod::ChunkByChunk
                                                               : TileClaimMethod::ByClaimCounts;
    }
    return chunks;
}

} // namespace

void StoreTileLayers(State& s) {
    const uint8_t* data = std::as_const(s.IslandBuffer).Data();
    TileClaimMethod method = TileClaimMethod::Automatic;
    const std::vector<ClaimedTiles> chunks = WalkChunks(s, data, ScannedLength(s), method);
    if (method == TileClaimMethod::ChunkByChunk) {
        for (const ClaimedTiles& c : chunks) {
            StoreBlock(s, c, data);
        }
    } else {
        StoreBlocksFromTheLast(s, chunks, data);
    }
}

TextureScanResult ProcessBodenTiles(State& s, bool showResults, TileClaimMethod method) {
    TextureScanResult result;
    const int64_t fileLength = ScannedLength(s);
    const uint8_t* data = std::as_const(s.IslandBuffer).Data();
    const std::vector<ClaimedTiles> chunks = WalkChunks(s, data, fileLength, method);

    std::vector<uint64_t> counts(256 * 8, 0);
    if (method == TileClaimMethod::ChunkByChunk) {
        auto scan = std::make_unique<ScanCounts>();
        int kind = 0; // carried from tile to tile; 0 until the first tile with a kind of its own
        for (const ClaimedTiles& c : chunks) {
            if (showResults) {
                StoreBlock(s, c, data);
            }
            kind = scan->CountTiles(data + c.TileOffset(0), c.tileCount, kind);
        }
        scan->AddTo(counts);
    } else {
        CountByClaims(data, fileLength, chunks, counts);
        if (showResults) {
            StoreBlocksFromTheLast(s, chunks, data);
        }
    }

    // Add this scan's counts to the table (the counters wrap as 32-bit ones); the highest
    // group and the problem groups follow from them.
    for (std::size_t g = 0; g < 256; ++g) {
        uint64_t total = 0;
        for (std::size_t k = 0; k < 5; ++k) {
            total += counts[g * 8 + k];
        }
        if (total == 0) {
            continue;
        }
        auto& row = s.TextureUseCounts[g];
        row[0] += static_cast<uint32_t>(total);
        for (std::size_t k = 1; k < 5; ++k) {
            row[k] += static_cast<uint32_t>(counts[g * 8 + k]);
        }
        result.maxGroup = static_cast<int32_t>(g);
        if (!showResults && IsProblemGroup(static_cast<int32_t>(g))) {
            result.usesProblemGroup = true;
        }
    }
    return result;
}

int64_t ChunkByChunkClaimLimit(int64_t fileLength) {
    // Within 2^31 claims no 32-bit counter of the chunk-by-chunk count can wrap.
    return std::min<int64_t>(ChunkByChunkClaimsPerByte * std::max<int64_t>(fileLength, 0) + 4096,
                             int64_t{1} << 31);
}

std::string ProblemGroupLine(const std::filesystem::path& fileName, const std::string& text) {
    const std::u8string name = fileName.filename().u8string();
    return TexGlobals::PadToCharacters(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()),
                                       40) +
           text;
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
            row.status = TexGlobals::Message::GroupZero;
        } else {
            TexGlobals::FindTexture(s, g);
            if (s.CurrentTexture != nullptr) {
                row.name = s.CurrentTexture->Name;
                row.inArchive = true;
                row.status = TexGlobals::Message::GroupInArchive;
            } else {
                row.status = TexGlobals::Message::GroupNotInArchive;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace IslandViews
