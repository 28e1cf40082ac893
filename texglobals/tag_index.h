#pragma once
// Where some tags stand in a file's bytes, found in one pass while the file is read.
//
// Reading an archive searches for a NAME tag behind every texture body (64 KB of pixels
// to pass over) and for the version tag across the whole file. Each such search is a
// pass over memory that the read has just left behind; the index finds every place of
// its tags while each piece of the file is still in the cache, and a search becomes a
// look-up (FindChunk with an index). The answers are those of the plain search. One pass
// compares each piece of the bytes with the first two bytes of every tag at once, 64, 32
// or 16 bytes at a time as the processor allows (compare_width.h); without vector
// compares each tag is searched on its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TexGlobals {

class TagIndex {
  public:
    // Tags of 2 to 16 bytes that do not start with a zero byte; at most four different
    // pairs of first two bytes among them.
    explicit TagIndex(std::vector<std::string> tags);

    // Forgets every place found, for a new file.
    void Clear();

    // Notes every tag that starts at a place in [from, to) and lies wholly within
    // data[0, dataEnd). Call over consecutive ranges in ascending order, from 0.
    void Scan(const uint8_t* data, int64_t dataEnd, int64_t from, int64_t to);

    // The longest tag: a piece of a file being read can be scanned up to this many
    // bytes before its end.
    int64_t LongestTag() const { return longest_; }

    // The tag's place among the index's tags; -1 when it is not one of them.
    int SlotOf(std::string_view tag) const;

    // The first place of tag at or after from and below limit; limit when there is none.
    // The tag must be covered.
    int64_t Next(std::string_view tag, int64_t from, int64_t limit) const { return Next(SlotOf(tag), from, limit); }
    // The same for the tag in slot (SlotOf), for a caller that has looked it up already.
    int64_t Next(int slot, int64_t from, int64_t limit) const;

  private:
    void NoteCandidate(const uint8_t* data, int64_t dataEnd, int64_t at);

    std::vector<std::string> tags_;
    std::vector<std::vector<int32_t>> places_; // per tag, ascending
    std::vector<uint16_t> pairs_;              // the different first-two-byte pairs
    int64_t longest_ = 0;
};

} // namespace TexGlobals
