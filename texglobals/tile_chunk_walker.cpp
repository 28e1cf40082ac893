#include "tile_chunk_walker.h"

#include "file_buffers.h"
#include "little_endian.h"
#include "tag_index.h"

#include <algorithm>

namespace TexGlobals {

namespace {

constexpr std::string_view Tag = "GFXID";
// A chunk is read only when its tag starts below the file length - 20, and the walk goes
// on only from below the file length - 21.
constexpr int64_t HeaderRoom = 20;

} // namespace

TileChunkWalker::TileChunkWalker(const uint8_t* data, int64_t fileLength, int32_t step, const TagIndex* index)
    : data_(data), length_(std::max<int64_t>(fileLength, 0)), index_(index),
      indexSlot_(index != nullptr ? index->SlotOf(Tag) : -1), step_(step) {}

bool TileChunkWalker::Next(TileChunk& chunk) {
    if (finished_) {
        return false;
    }
    const int64_t limit = length_ - HeaderRoom;
    if (started_) {
        position_ += step_;
        if (position_ >= limit - 1) {
            finished_ = true;
            return false;
        }
    }
    started_ = true;
    // The first search runs even when the file is too short for a chunk; it finds none.
    if (limit > position_) {
        position_ = indexSlot_ >= 0 ? index_->Next(indexSlot_, position_, limit)
                                    : FindTagInBytes(data_, length_, Tag, position_, limit);
    }
    if (position_ >= limit) {
        finished_ = true;
        return false;
    }

    chunk.position = position_;
    const auto lengthField =
        static_cast<int32_t>(LittleEndian32(data_ + position_ + TileChunk::LengthOffset));
    const int64_t claimed = (int64_t{lengthField} - 6) / 2;
    const int64_t present = (length_ - (position_ + TileChunk::TilesOffset)) / 2;
    chunk.tileCount = std::max<int64_t>(std::min(claimed, present), 0);
    chunk.firstTile = 0;

    const int64_t start = chunk.TileOffset(0);
    int64_t& upTo = claimedUpTo_[static_cast<std::size_t>(start & 1)];
    if (upTo > start) {
        chunk.firstTile = std::min((upTo - start) / 2, chunk.tileCount);
    }
    upTo = std::max(upTo, chunk.TileOffset(chunk.tileCount));
    return true;
}

} // namespace TexGlobals
