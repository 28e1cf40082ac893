#pragma once
// Forward searches in IslandBuffer with 64-bit positions, and a cursor that answers
// repeated searches for one tag without scanning the same bytes twice.
#include "texglobals/file_buffers.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace InselStuff::Detail {

// FindChunk on the island buffer from a 64-bit position (clamped into 32 bits, where
// every position of an island file lies). Returns the tag's position, or a value not
// below the effective limit when it is absent.
inline int64_t FindFrom(const TexGlobals::State& s, std::string_view tag, int64_t limit, int64_t from) {
    auto position = static_cast<int32_t>(
        std::clamp<int64_t>(from, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    TexGlobals::FindChunk(s, TexGlobals::IslandSlot, limit, tag, position);
    return position;
}

// The limit FindChunk really searches the island buffer up to.
inline int64_t EffectiveLimit(const TexGlobals::State& s, int64_t limit) {
    return TexGlobals::EffectiveLimit(s.IslandBuffer, limit);
}

// Repeated searches for one tag under one limit. A search from a position between the
// start and the answer of the previous one has the same answer (no tag lies in that
// span), so a walk whose start positions mostly grow reads each byte about once, even
// when a hostile file repeats the chunks that make the walk search again.
class ChunkCursor {
  public:
    ChunkCursor(const TexGlobals::State& s, std::string_view tag, int64_t limit)
        : s_(s), tag_(tag), limit_(limit) {}

    int64_t Find(int64_t from) {
        if (!(valid_ && from >= from_ && from <= hit_)) {
            from_ = from;
            hit_ = FindFrom(s_, tag_, limit_, from);
            valid_ = true;
        }
        return hit_;
    }

  private:
    const TexGlobals::State& s_;
    std::string_view tag_;
    int64_t limit_;
    bool valid_ = false;
    int64_t from_ = 0;
    int64_t hit_ = 0;
};

} // namespace InselStuff::Detail
