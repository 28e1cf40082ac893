/*
 * Finds the places of a fixed set of tags in a stretch of bytes and answers later searches from
 * the stored lists. Scan fills one list per tag, either by comparing the tags' first two bytes 128
 * places at a time and checking each hit in full, or by a plain search for each tag. Both ways add
 * places in ascending order, which the binary search in Next relies on. Ranges must therefore be
 * scanned in order, with Clear before another file.
 */
#include "tag_index.h"

#include "file_buffers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The wide search relies on the target attribute of GCC and Clang, which lets one function use
// AVX-512 while the rest of the file is built without it.
#define QUARNITE_WIDE_TAG_INDEX 1
#endif

namespace TexGlobals {

namespace {

uint16_t PairOf(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint16_t PairOf(std::string_view tag) {
    return PairOf(reinterpret_cast<const uint8_t*>(tag.data()));
}

#if defined(QUARNITE_WIDE_TAG_INDEX)
// Calls note(p) for every place p in [pos, ...) where one of the four pairs stands, 128
// places a step while the step's bytes pos .. pos + 128 lie below limit; returns where it
// stopped. Unused pairs repeat a used one.
template <typename Note>
__attribute__((target("avx512bw"))) int64_t FindPairsWide(const uint8_t* data, const uint16_t (&pairs)[4],
                                                           int64_t pos, int64_t limit, Note note) {
    __m512i first[4];
    __m512i second[4];
    for (int k = 0; k < 4; ++k) {
        first[k] = _mm512_set1_epi8(static_cast<char>(pairs[k] & 0xFF));
        second[k] = _mm512_set1_epi8(static_cast<char>(pairs[k] >> 8));
    }
    for (; pos + 128 < limit; pos += 128) {
        uint64_t masks[2] = {0, 0};
        for (int half = 0; half < 2; ++half) {
            const __m512i here = _mm512_loadu_si512(data + pos + 64 * half);
            // Loaded one byte further on, so bit n of both compares speaks of the pair at n and n
            // + 1. In the second half this reads up to pos + 128, hence the strict test in the
            // loop.
            const __m512i next = _mm512_loadu_si512(data + pos + 64 * half + 1);
            uint64_t mask = 0;
            for (int k = 0; k < 4; ++k) {
                mask |= _mm512_cmpeq_epi8_mask(here, first[k]) & _mm512_cmpeq_epi8_mask(next, second[k]);
            }
            masks[half] = mask;
        }
        if ((masks[0] | masks[1]) == 0) {
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            // Takes the lowest set bit first and then clears it, so places come out ascending:
            // 0b10100 gives 2, then 4.
            for (uint64_t rest = masks[half]; rest != 0; rest &= rest - 1) {
                note(pos + 64 * half + std::countr_zero(rest));
            }
        }
    }
    return pos;
}
#endif

} // namespace

TagIndex::TagIndex(std::vector<std::string> tags) : tags_(std::move(tags)), places_(tags_.size()) {
    for (const std::string& tag : tags_) {
        // PairOf reads two bytes of every tag, so a shorter one cannot be allowed.
        if (tag.size() < 2 || tag.size() > 16 || tag.front() == '\0') {
            throw std::invalid_argument("TagIndex: a tag must have 2 to 16 bytes and not start with zero");
        }
        longest_ = std::max<int64_t>(longest_, static_cast<int64_t>(tag.size()));
        const uint16_t pair = PairOf(tag);
        if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) {
            pairs_.push_back(pair);
        }
    }
    // FindPairsWide compares with exactly four pairs, and Scan needs at least one to fill them.
    if (pairs_.empty() || pairs_.size() > 4) {
        throw std::invalid_argument("TagIndex: one to four different first-byte pairs");
    }
}

void TagIndex::Clear() {
    for (auto& places : places_) {
        places.clear();
    }
}

int TagIndex::Slot(std::string_view tag) const {
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        if (tags_[k] == tag) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void TagIndex::NoteCandidate(const uint8_t* data, int64_t dataEnd, int64_t at) {
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        const std::string& tag = tags_[k];
        const auto length = static_cast<int64_t>(tag.size());
        // Several tags may match at one place: with "NA" and "NAME" as tags, the bytes "NAME" are
        // noted for both.
        if (at + length <= dataEnd && std::memcmp(data + at, tag.data(), tag.size()) == 0) {
            places_[k].push_back(static_cast<int32_t>(at));
        }
    }
}

void TagIndex::Scan(const uint8_t* data, int64_t dataEnd, int64_t from, int64_t to) {
    // A tag may start before to and end after it, but one cut off by dataEnd is not noted. While
    // more bytes are still to come, to must stay far enough below dataEnd for the longest tag to
    // fit.
    to = std::min(to, dataEnd);
    if (from >= to) {
        return;
    }
    int64_t pos = from;
#if defined(QUARNITE_WIDE_TAG_INDEX)
    if (HasWideCompares()) {
        uint16_t pairs[4];
        for (std::size_t k = 0; k < 4; ++k) {
            // With three pairs a, b, c the slots become a, b, c, c; the repeat sets the same mask
            // bits again and adds no hits.
            pairs[k] = pairs_[std::min(k, pairs_.size() - 1)];
        }
        pos = FindPairsWide(data, pairs, pos, to, [&](int64_t at) { NoteCandidate(data, dataEnd, at); });
        // Handles the last places, up to 128, one by one. The second test keeps PairOf inside the
        // data.
        for (; pos < to && pos + 1 < dataEnd; ++pos) {
            if (std::find(pairs_.begin(), pairs_.end(), PairOf(data + pos)) != pairs_.end()) {
                NoteCandidate(data, dataEnd, pos);
            }
        }
        return;
    }
#endif
    // Without 64-byte compares: the plain search, once per tag.
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        // Going on one byte after a hit also finds tags that overlap.
        for (int64_t at = from; (at = FindTagInBytes(data, dataEnd, tags_[k], at, to)) < to; ++at) {
            places_[k].push_back(static_cast<int32_t>(at));
        }
    }
}

int64_t TagIndex::Next(std::string_view tag, int64_t from, int64_t limit) const {
    const std::vector<int32_t>& places = places_[static_cast<std::size_t>(Slot(tag))];
    const auto it = std::lower_bound(places.begin(), places.end(), std::max<int64_t>(from, 0),
                                     [](int32_t place, int64_t value) { return place < value; });
    // With places 10 and 50, a search from 11 gives 50 for limit 60, but 40 for limit 40.
    return it != places.end() && *it < limit ? *it : limit;
}

} // namespace TexGlobals
