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
// file. So the walk also tells, per chunk, the first of its tiles that no earlier chunk
// claimed (firstTile): the walk keeps, per parity of the byte offset, the end of the
// furthest tile claimed so far, and the tiles before it all lie among those of one
// earlier chunk (chunks are found in ascending order). A scan whose answer cannot change
// when it reads a tile again (the palette scan, the upgrade check) reads each chunk from
// firstTile on and stays linear in the file's size; a scan that counts every claim (the
// texture scan) reads tileCount.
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
    // The first tile that no earlier chunk of the walk claimed; tileCount when an earlier
    // chunk claimed them all.
    int64_t firstTile = 0;

    // Byte offset of tile i.
    int64_t TileOffset(int64_t i) const { return position + TilesOffset + 2 * i; }
};

class TagIndex;

class TileChunkWalker {
  public:
    // data holds fileLength readable bytes. A negative fileLength counts as 0. An index of
    // those bytes (made with dataEnd fileLength) that covers the tag answers the searches.
    TileChunkWalker(const uint8_t* data, int64_t fileLength, int32_t step, const TagIndex* index = nullptr);

    // Moves to the next chunk and fills chunk; false when the walk is over.
    bool Next(TileChunk& chunk);

  private:
    const uint8_t* data_;
    int64_t length_;
    const TagIndex* index_;
    int indexSlot_; // the tag's slot in index_; -1 without an index that covers it
    int32_t step_;
    int64_t position_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::array<int64_t, 2> claimedUpTo_{}; // end of the furthest tile claimed, per parity
};

} // namespace TexGlobals
