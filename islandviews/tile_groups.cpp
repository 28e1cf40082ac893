#include "tile_groups.h"

#include "texglobals/compare_width.h"
#include "texglobals/little_endian.h"
#include "texglobals/tile_chunk_walker.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUARNITE_WIDE_GROUP_SET 1
#endif

namespace IslandViews {

namespace {

// Four tiles per 8-byte read; their high bytes are bits 8, 24, 40 and 56 on. Every tile is
// looked at, without a branch per tile.
bool AnyOfPlain(const std::array<uint8_t, 256>& wanted, const uint8_t* tiles, int64_t n) {
    unsigned hit = 0;
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t four = TexGlobals::LittleEndian64(tiles + 2 * i);
        hit |= wanted[(four >> 8) & 0xFF] | wanted[(four >> 24) & 0xFF] | wanted[(four >> 40) & 0xFF] |
               wanted[four >> 56];
    }
    for (; i < n; ++i) {
        hit |= wanted[tiles[2 * i + 1]];
    }
    return hit != 0;
}

#if defined(QUARNITE_WIDE_GROUP_SET)
// 16 tiles a step while they last: a byte shuffle looks 32 bytes up in a half table at
// once; the rest go the plain way. Returns -1 when a step found a marked tile, else the
// number of tiles the steps passed over.
__attribute__((target("avx2"))) int64_t StepsOfSixteen(const uint8_t* lowHalf, const uint8_t* highHalf,
                                                       const uint8_t* tiles, int64_t n) {
    const __m256i lowTable = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(lowHalf)));
    const __m256i highTable = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(highHalf)));
    // 1 << (h & 7) by the high four bits h.
    const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                           32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i seven = _mm256_set1_epi8(7);
    const __m256i zero = _mm256_setzero_si256();
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tiles + 2 * i));
        const __m256i low = _mm256_and_si256(bytes, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(lowTable, low), _mm256_shuffle_epi8(highTable, low),
                                               _mm256_cmpgt_epi8(high, seven));
        const __m256i marked = _mm256_and_si256(row, _mm256_shuffle_epi8(bitOf, high));
        // The high bytes are the odd ones.
        const auto found = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(marked, zero)));
        if ((found & 0xAAAAAAAAu) != 0) {
            return -1;
        }
    }
    return i;
}
#endif

} // namespace

TileGroupFilter::TileGroupFilter(const std::array<uint8_t, 256>& wanted) : wanted_(wanted) {
    for (int g = 0; g < 256; ++g) {
        if (wanted[static_cast<std::size_t>(g)] != 0) {
            auto& half = g < 128 ? lowHalf_ : highHalf_;
            const auto l = static_cast<std::size_t>(g & 15);
            half[l] = static_cast<uint8_t>(half[l] | (1u << ((g >> 4) & 7)));
        }
    }
#if defined(QUARNITE_WIDE_GROUP_SET)
    wide_ = TexGlobals::TagCompareWidth() >= TexGlobals::CompareWidth::Bytes32;
#endif
}

bool TileGroupFilter::AnyOf(const uint8_t* tiles, int64_t n) const {
    int64_t passed = 0;
#if defined(QUARNITE_WIDE_GROUP_SET)
    if (wide_ && n >= 16) {
        passed = StepsOfSixteen(lowHalf_.data(), highHalf_.data(), tiles, n);
        if (passed < 0) {
            return true;
        }
    }
#endif
    return AnyOfPlain(wanted_, tiles + 2 * passed, n - passed);
}

bool AnyClaimedTileOf(const TileGroupFilter& filter, const uint8_t* data, int64_t fileLength, int32_t step) {
    TexGlobals::TileChunkWalker walk(data, fileLength, step);
    for (TexGlobals::TileChunk chunk; walk.Next(chunk);) {
        if (filter.AnyOf(data + chunk.TileOffset(chunk.firstTile), chunk.tileCount - chunk.firstTile)) {
            return true;
        }
    }
    return false;
}

} // namespace IslandViews
