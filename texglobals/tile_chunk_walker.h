#pragma once
// The walk over the GFXID chunks of an island file that the texture scan, the palette
// scan and the upgrade check share.
//
// From position 0 the walk searches the tag "GFXID"; a tag whose first byte lies below
// the file length - 20 is a chunk (its tiles start 22 bytes behind the tag). After a
// chunk the search goes on `step` bytes behind its tag, as long as that place lies below
// the file length - 21. There is no alignment and no skipping over tile data, so a tag
// whose bytes stand among another chunk's tiles is a chunk of its own.
//
// A chunk claims (L - 6) div 2 tiles, L the signed 32-bit length field 12 bytes behind
// the tag; only the tiles whose two bytes lie inside the file are handed over.
//
// Chunks may overlap, and a hostile file can make every chunk claim the rest of the
// file, which would take time quadratic in its size. So the walk keeps, per parity of
// the byte offset, the end of the furthest tile it has handed over, and a count of the
// tiles handed over so far. A chunk is handed over whole while that count, its own
// tiles included, stays within the budget the caller gives. Past the budget a chunk
// starts at the first tile beyond that end at its parity: the tiles left out all lie
// among those of one earlier chunk (chunks are found in ascending order), which handed
// over the same bytes. The walk hands over at most budget + file length tiles in all.
//
// Chunk fields are read only when the walk reaches the chunk, so a caller that changes
// the bytes of tiles it has been handed (the upgrade check does) is seen by later chunks.
#include <array>
#include <cstdint>

namespace TexGlobals {

struct TileChunk {
    static constexpr int64_t LengthOffset = 12;
    static constexpr int64_t TilesOffset = 22;

    int64_t position = 0;  // the tag's first byte
    int64_t tileCount = 0; // tiles claimed that lie wholly inside the file, never negative
    // Tiles before this one are left out (past the budget only): an earlier chunk of the
    // walk handed over their bytes. tileCount when all are left out.
    int64_t firstTile = 0;

    // Byte offset of tile i.
    int64_t TileOffset(int64_t i) const { return position + TilesOffset + 2 * i; }
};

class TileChunkWalker {
  public:
    // data holds fileLength readable bytes. A negative fileLength counts as 0.
    TileChunkWalker(const uint8_t* data, int64_t fileLength, int32_t step, int64_t wholeTileBudget);

    // Moves to the next chunk and fills chunk; false when the walk is over.
    bool Next(TileChunk& chunk);

    // Tiles handed over so far (from firstTile on, chunk by chunk).
    int64_t TilesHandedOver() const { return handedOver_; }

  private:
    const uint8_t* data_;
    int64_t length_;
    int32_t step_;
    int64_t budget_;
    int64_t position_ = 0;
    bool started_ = false;
    bool finished_ = false;
    int64_t handedOver_ = 0;
    std::array<int64_t, 2> handedUpTo_{}; // end of the furthest tile handed over, per parity
};

} // namespace TexGlobals
