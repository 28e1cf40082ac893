#pragma once
// Whether any of a run of tiles belongs to a set of texture groups (a tile's group is the
// high byte of its little-endian ID): the question palette use asks of an island (is a
// tile's texture one of the palette's) and find-texture asks before it fills an island's
// layers (is a tile of a group looked for).
#include <array>
#include <cstdint>

namespace IslandViews {

class TileGroupFilter {
  public:
    // wanted[g] != 0 marks group g.
    explicit TileGroupFilter(const std::array<uint8_t, 256>& wanted);

    // Whether one of the n tiles from tiles on (2 n bytes, all readable) has a marked
    // group. With 32-byte compares (TexGlobals::TagCompareWidth, as when the filter was
    // made), 16 tiles at a time look their groups up in the set by their two halves;
    // otherwise four at a time from one 8-byte read. Every way gives the same answer.
    bool AnyOf(const uint8_t* tiles, int64_t n) const;

  private:
    std::array<uint8_t, 256> wanted_;
    // The set by a group's low four bits: bit h of lowHalf_[l] marks group 16 h + l for h
    // below 8, bit h of highHalf_[l] group 16 (h + 8) + l.
    alignas(16) std::array<uint8_t, 16> lowHalf_{};
    alignas(16) std::array<uint8_t, 16> highHalf_{};
    bool wide_ = false;
};

// Whether a tile that some GFXID chunk of the file's bytes claims has a group of the
// filter, walking the chunks with the given step (TexGlobals::TileChunkWalker). Each chunk
// is read from the first tile no earlier chunk claimed: a tile read before held none of
// the groups (else the walk would have stopped), so the answer is the same, and the walk
// stays linear in the file's size however its chunks overlap. It ends at the first chunk
// that holds such a tile.
bool AnyClaimedTileOf(const TileGroupFilter& filter, const uint8_t* data, int64_t fileLength, int32_t step);

} // namespace IslandViews
