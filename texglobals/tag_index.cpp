/*
 * Records where a few short tags stand in a byte buffer, so that a later search is a binary search
 * over sorted places. The constructor reduces the tags to their distinct first two bytes. Scan
 * looks for those pairs in wide steps, hands each hit to NoteCandidate, which compares whole tags,
 * and finishes the tail place by place; without vector compares it searches once per tag. Scan
 * appends to the lists, so ranges must come in ascending order without overlap, and Clear must
 * come before another buffer, or the order Next relies on is lost.
 */
#include "tag_index.h"

#include "compare_width.h"
#include "file_buffers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUARNITE_WIDE_TAG_INDEX 1
#endif

namespace TexGlobals {

namespace {

// First byte in the low half: "FR" (0x46, 0x52) gives 0x5246. The vector passes take the pair
// apart the same way.
uint16_t PairOf(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Reads two bytes unchecked, so the caller must know that the tag has at least two.
uint16_t PairOf(std::string_view tag) {
    return PairOf(reinterpret_cast<const uint8_t*>(tag.data()));
}

#if defined(QUARNITE_WIDE_TAG_INDEX)
// Each of these calls note(p) for every place p in [pos, ...) where one of the first
// Pairs pairs stands, a step of 128 or 64 places at a time while the step's bytes
// pos .. pos + step lie below limit, and returns where it stopped. The index has at most
// four pairs; one pass over the bytes compares each piece of them with all of them.
template <int Pairs, typename Note>
__attribute__((target("avx512bw"))) int64_t FindPairs64(const uint8_t* data, const uint16_t (&pairs)[4],
                                                        int64_t pos, int64_t limit, Note note) {
    __m512i first[Pairs];
    __m512i second[Pairs];
    for (int k = 0; k < Pairs; ++k) {
        first[k] = _mm512_set1_epi8(static_cast<char>(pairs[k] & 0xFF));
        second[k] = _mm512_set1_epi8(static_cast<char>(pairs[k] >> 8));
    }
    // The bound is strict because the last load of a step starts one byte later and reads up to
    // and including data[pos + 128].
    for (; pos + 128 < limit; pos += 128) {
        uint64_t masks[2] = {0, 0};
        for (int half = 0; half < 2; ++half) {
            const __m512i here = _mm512_loadu_si512(data + pos + 64 * half);
            const __m512i next = _mm512_loadu_si512(data + pos + 64 * half + 1);
            uint64_t mask = 0;
            for (int k = 0; k < Pairs; ++k) {
                // Loading the same stretch again one byte further on puts a place's second byte in
                // the same lane as its first, so one AND leaves a bit only where both match.
                mask |= _mm512_cmpeq_epi8_mask(here, first[k]) & _mm512_cmpeq_epi8_mask(next, second[k]);
            }
            masks[half] = mask;
        }
        if ((masks[0] | masks[1]) == 0) {
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            // Clearing the lowest set bit each time reports the places in ascending order, which
            // keeps the lists sorted: a mask of binary 10100 notes place 2, then place 4.
            for (uint64_t rest = masks[half]; rest != 0; rest &= rest - 1) {
                note(pos + 64 * half + std::countr_zero(rest));
            }
        }
    }
    return pos;
}

// Bytes of 0xFF where one of the pairs stands among the 32 places from at on.
template <int Pairs>
__attribute__((target("avx2"), always_inline)) inline __m256i
PairsAt32(const uint8_t* at, const __m256i (&first)[Pairs], const __m256i (&second)[Pairs]) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    __m256i any = _mm256_and_si256(_mm256_cmpeq_epi8(here, first[0]), _mm256_cmpeq_epi8(next, second[0]));
    for (int k = 1; k < Pairs; ++k) {
        any = _mm256_or_si256(
            any, _mm256_and_si256(_mm256_cmpeq_epi8(here, first[k]), _mm256_cmpeq_epi8(next, second[k])));
    }
    return any;
}

template <int Pairs, typename Note>
__attribute__((target("avx2"))) int64_t FindPairs32(const uint8_t* data, const uint16_t (&pairs)[4],
                                                    int64_t pos, int64_t limit, Note note) {
    __m256i first[Pairs];
    __m256i second[Pairs];
    for (int k = 0; k < Pairs; ++k) {
        first[k] = _mm256_set1_epi8(static_cast<char>(pairs[k] & 0xFF));
        second[k] = _mm256_set1_epi8(static_cast<char>(pairs[k] >> 8));
    }
    // As in the wider pass, the shifted load reaches data[pos + 64], so that byte must still lie
    // below limit.
    for (; pos + 64 < limit; pos += 64) {
        const __m256i low = PairsAt32<Pairs>(data + pos, first, second);
        const __m256i high = PairsAt32<Pairs>(data + pos + 32, first, second);
        // Testing a value against itself gives nonzero only when it has no bit set, that is when
        // none of the 64 places matched.
        if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high)) != 0) {
            continue;
        }
        // The mask comes back as a signed int. Without the cast to uint32_t, a hit at place 31
        // would be sign-extended and set all the upper 32 bits as well.
        const uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                              (uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32);
        for (uint64_t rest = mask; rest != 0; rest &= rest - 1) {
            note(pos + std::countr_zero(rest));
        }
    }
    return pos;
}

// SSE2, which every x86-64 processor has.
template <int Pairs, typename Note>
int64_t FindPairs16(const uint8_t* data, const uint16_t (&pairs)[4], int64_t pos, int64_t limit, Note note) {
    __m128i first[Pairs];
    __m128i second[Pairs];
    for (int k = 0; k < Pairs; ++k) {
        first[k] = _mm_set1_epi8(static_cast<char>(pairs[k] & 0xFF));
        second[k] = _mm_set1_epi8(static_cast<char>(pairs[k] >> 8));
    }
    const auto pairsAt = [&](const uint8_t* at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        __m128i any = _mm_and_si128(_mm_cmpeq_epi8(here, first[0]), _mm_cmpeq_epi8(next, second[0]));
        for (int k = 1; k < Pairs; ++k) {
            any = _mm_or_si128(
                any, _mm_and_si128(_mm_cmpeq_epi8(here, first[k]), _mm_cmpeq_epi8(next, second[k])));
        }
        return any;
    };
    for (; pos + 64 < limit; pos += 64) {
        __m128i quarters[4];
        for (int q = 0; q < 4; ++q) {
            quarters[q] = pairsAt(data + pos + 16 * q);
        }
        const __m128i any =
            _mm_or_si128(_mm_or_si128(quarters[0], quarters[1]), _mm_or_si128(quarters[2], quarters[3]));
        if (_mm_movemask_epi8(any) == 0) {
            continue;
        }
        uint64_t mask = 0;
        for (int q = 0; q < 4; ++q) {
            // Each quarter yields 16 bits, so a hit at byte 5 of the third quarter becomes bit 16
            // * 2 + 5 = 37, its distance from pos.
            mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(quarters[q]))} << (16 * q);
        }
        for (uint64_t rest = mask; rest != 0; rest &= rest - 1) {
            note(pos + std::countr_zero(rest));
        }
    }
    return pos;
}

// The widest pass the processor has, for the index's number of pairs.
template <int Pairs, typename Note>
int64_t FindPairs(CompareWidth width, const uint8_t* data, const uint16_t (&pairs)[4], int64_t pos,
                  int64_t limit, Note note) {
    switch (width) {
    case CompareWidth::Bytes64:
        return FindPairs64<Pairs>(data, pairs, pos, limit, note);
    case CompareWidth::Bytes32:
        return FindPairs32<Pairs>(data, pairs, pos, limit, note);
    default:
        return FindPairs16<Pairs>(data, pairs, pos, limit, note);
    }
}
#endif

} // namespace

TagIndex::TagIndex(std::vector<std::string> tags) : tags_(std::move(tags)), places_(tags_.size()) {
    for (const std::string& tag : tags_) {
        if (tag.size() < 2 || tag.size() > 16 || tag.front() == '\0') {
            throw std::invalid_argument("TagIndex: a tag must have 2 to 16 bytes and not start with zero");
        }
        longest_ = std::max<int64_t>(longest_, static_cast<int64_t>(tag.size()));
        const uint16_t pair = PairOf(tag);
        // Tags that begin alike share one pair, and NoteCandidate tells them apart later.
        // FRUCHTBAR, GELAENDE, SPIELER and GFXID need four pairs, since GE and GF differ.
        if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) {
            pairs_.push_back(pair);
        }
    }
    // Four is what the pairs array and the switch in Scan can hold. An empty tag list ends here
    // too, so Scan may count on at least one pair.
    if (pairs_.empty() || pairs_.size() > 4) {
        throw std::invalid_argument("TagIndex: one to four different first-byte pairs");
    }
}

// Empties the lists but keeps one per tag, so slot numbers handed out earlier stay valid.
void TagIndex::Clear() {
    for (auto& places : places_) {
        places.clear();
    }
}

int TagIndex::SlotOf(std::string_view tag) const {
    // Searches ask often, so the length and the first two bytes sort out the others first.
    if (tag.size() < 2) {
        return -1;
    }
    const uint16_t pair = PairOf(tag);
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        const std::string& candidate = tags_[k];
        if (candidate.size() == tag.size() && PairOf(candidate) == pair &&
            std::memcmp(candidate.data(), tag.data(), tag.size()) == 0) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Every tag is tried, because one tag may be the beginning of another and both then stand at the
// same place. The length is checked against dataEnd, not the end of the scanned range, so a tag
// that starts inside the range and runs past it is still noted.
void TagIndex::NoteCandidate(const uint8_t* data, int64_t dataEnd, int64_t at) {
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        const std::string& tag = tags_[k];
        const auto length = static_cast<int64_t>(tag.size());
        if (at + length <= dataEnd && std::memcmp(data + at, tag.data(), tag.size()) == 0) {
            places_[k].push_back(static_cast<int32_t>(at));
        }
    }
}

void TagIndex::Scan(const uint8_t* data, int64_t dataEnd, int64_t from, int64_t to) {
    // The range limits where a tag may begin, not where it ends: with ranges 0 to 1000 and 1000 to
    // 2000, a tag at 998 is found by the first call alone.
    to = std::min(to, dataEnd);
    if (from >= to) {
        return;
    }
    int64_t pos = from;
#if defined(QUARNITE_WIDE_TAG_INDEX)
    if (const CompareWidth width = TagCompareWidth(); width != CompareWidth::Plain) {
        uint16_t pairs[4];
        for (std::size_t k = 0; k < 4; ++k) {
            // Spare entries repeat the last pair, so two pairs A and B fill the array as A, B, B,
            // B. The passes read only as many as their template argument says.
            pairs[k] = pairs_[std::min(k, pairs_.size() - 1)];
        }
        const auto note = [&](int64_t at) { NoteCandidate(data, dataEnd, at); };
        switch (pairs_.size()) {
        case 1:
            pos = FindPairs<1>(width, data, pairs, pos, to, note);
            break;
        case 2:
            pos = FindPairs<2>(width, data, pairs, pos, to, note);
            break;
        case 3:
            pos = FindPairs<3>(width, data, pairs, pos, to, note);
            break;
        default:
            pos = FindPairs<4>(width, data, pairs, pos, to, note);
            break;
        }
        // Takes the places the vector pass left, at most one step of them, or the whole range when
        // it is shorter than a step. A pair needs two bytes, so the very last byte of the data is
        // not tried.
        for (; pos < to && pos + 1 < dataEnd; ++pos) {
            if (std::find(pairs_.begin(), pairs_.end(), PairOf(data + pos)) != pairs_.end()) {
                NoteCandidate(data, dataEnd, pos);
            }
        }
        return;
    }
#endif
    // Without vector compares: the plain search, once per tag.
    for (std::size_t k = 0; k < tags_.size(); ++k) {
        // Goes on one place after a hit rather than after the whole tag, so overlapping
        // occurrences are noted just as in the vector pass.
        for (int64_t at = from; (at = FindTagInBytes(data, dataEnd, tags_[k], at, to)) < to; ++at) {
            places_[k].push_back(static_cast<int32_t>(at));
        }
    }
}

// The slot must be one that SlotOf found, not its -1, as it is used directly as an index. When no
// place lies in the range, the result is limit itself: with places 40 and 900, a search from 41
// gives 900 under a limit of 1000, but 500 under a limit of 500.
int64_t TagIndex::Next(int slot, int64_t from, int64_t limit) const {
    const std::vector<int32_t>& places = places_[static_cast<std::size_t>(slot)];
    const auto it = std::lower_bound(places.begin(), places.end(), std::max<int64_t>(from, 0),
                                     [](int32_t place, int64_t value) { return place < value; });
    return it != places.end() && *it < limit ? *it : limit;
}

} // namespace TexGlobals
