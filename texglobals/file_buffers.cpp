#include "file_buffers.h"

#include "compare_width.h"

#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/readable_file.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUARNITE_WIDE_TAG_SEARCH 1
#endif

namespace TexGlobals {

using Platform::IoError;
using Platform::ReadableFile;
using Platform::WriteFileWhole;


ChunkBuffer& SelectBuffer(State& s, BufferSlot slot) {
    switch (slot) {
    case TextureSlot:
        return s.TextureBuffer;
    case BitmapSlot:
        return s.BitmapBuffer;
    default:
        return s.IslandBuffer;
    }
}

const ChunkBuffer& SelectBuffer(const State& s, BufferSlot slot) {
    return SelectBuffer(const_cast<State&>(s), slot);
}

namespace {

int32_t& LengthOf(State& s, BufferSlot slot) {
    switch (slot) {
    case TextureSlot:
        return s.TextureFileLength;
    case BitmapSlot:
        return s.BitmapFileLength;
    default:
        return s.IslandFileLength;
    }
}

bool GrowsOnly(BufferSlot slot) {
    return slot == TextureSlot || slot == BitmapSlot;
}

// Makes room for `length` bytes of new content and returns where they go. growOnly: a
// larger block is kept (its bytes behind the data are stale); otherwise the buffer gets
// exactly length + 1 bytes, the last one zero, in the block it has when that has room
// (island after island in one buffer then costs no fresh memory). A block that views
// still share is left to them untouched: the load takes a fresh one of length + 1 bytes
// (`fresh` is set).
uint8_t* PrepareBlock(ChunkBuffer& buffer, std::size_t length, bool growOnly, bool& fresh) {
    std::size_t capacity = length + 1;
    if (!growOnly) {
        // A failed load empties such a buffer, so its old content need not survive.
        fresh = true;
        return buffer.RefillBlock(capacity, length);
    }
    if (!buffer.IsShared()) {
        capacity = std::max(buffer.Capacity(), capacity);
    }
    fresh = buffer.IsShared() || buffer.Capacity() != capacity;
    if (fresh) {
        return buffer.TakeFreshBlock(capacity, length);
    }
    return buffer.Data();
}

// Opens a regular file and checks its size: lengths and positions of the game files are
// 32-bit signed.
ReadableFile OpenRegularFile(const std::filesystem::path& fileName, int32_t& length) {
    ReadableFile file(fileName);
    if (file.Size() >= std::numeric_limits<int32_t>::max()) {
        throw IoError(fileName.string(), "read", "file is too large (2 GB or more)");
    }
    length = static_cast<int32_t>(file.Size());
    return file;
}

// Reads exactly length bytes; the error says why not. With an index, reads pieces small
// enough to stay in the processor's cache and scans each one for the index's tags while
// it is there.
std::optional<IoError> ReadExactly(const ReadableFile& file, uint8_t* target, int32_t length,
                                   const std::filesystem::path& fileName, TagIndex* index = nullptr) {
    constexpr std::size_t IndexPiece = 256 * 1024;
    int64_t scanned = 0;
    const auto total = static_cast<std::size_t>(length);
    try {
        if (index == nullptr) {
            Platform::ReadExactly(file, target, total, fileName);
            return std::nullopt;
        }
        Platform::ReadExactly(file, target, total, fileName, IndexPiece, [&](std::size_t got) {
            // Tags starting up to the longest tag's length before the end of what is in
            // are whole; the last piece is scanned to the end of the file.
            const auto in = static_cast<int64_t>(got);
            const int64_t upTo = got == total ? in : in - index->LongestTag() + 1;
            if (upTo > scanned) {
                index->Scan(target, in, scanned, upTo);
                scanned = upTo;
            }
        });
    } catch (const IoError& error) {
        return error;
    }
    return std::nullopt;
}

// After a failed read the buffer must not mix old and new bytes. A grow-only buffer
// gets back the content it had before a fresh block, or is emptied (length 0) when it
// was overwritten in place. Any other buffer is left empty: nothing is loaded.
void AbandonLoad(ChunkBuffer& buffer, bool growOnly, bool fresh, int32_t& length) {
    if (!growOnly) {
        buffer.Release();
        buffer.SetCapacity(1);
        length = 0;
    } else if (fresh) {
        buffer.UndoFreshBlock();
    } else {
        std::memset(buffer.Data(), 0, buffer.Capacity());
        length = 0;
    }
}

} // namespace

int32_t LoadWholeFile(State& s, BufferSlot slot, const std::filesystem::path& fileName) {
    int32_t length = 0;
    const auto file = OpenRegularFile(fileName, length);
    ChunkBuffer& buffer = SelectBuffer(s, slot);
    bool fresh = false;
    uint8_t* target = PrepareBlock(buffer, static_cast<std::size_t>(length), GrowsOnly(slot), fresh);
    if (auto error = ReadExactly(file, target, length, fileName)) {
        AbandonLoad(buffer, GrowsOnly(slot), fresh, LengthOf(s, slot));
        throw *error;
    }
    LengthOf(s, slot) = length;
    return length;
}

int32_t LoadWholeFile(State& s, BufferSlot slot, const std::filesystem::path& fileName, TagIndex& index) {
    index.Clear();
    int32_t length = 0;
    const auto file = OpenRegularFile(fileName, length);
    ChunkBuffer& buffer = SelectBuffer(s, slot);
    bool fresh = false;
    uint8_t* target = PrepareBlock(buffer, static_cast<std::size_t>(length), GrowsOnly(slot), fresh);
    if (auto error = ReadExactly(file, target, length, fileName, &index)) {
        index.Clear();
        AbandonLoad(buffer, GrowsOnly(slot), fresh, LengthOf(s, slot));
        throw *error;
    }
    LengthOf(s, slot) = length;
    return length;
}

int32_t LoadPrivateCopy(ChunkBuffer& buffer, const std::filesystem::path& fileName) {
    int32_t length = 0;
    const auto file = OpenRegularFile(fileName, length);
    bool fresh = false;
    uint8_t* target = PrepareBlock(buffer, static_cast<std::size_t>(length), false, fresh);
    if (auto error = ReadExactly(file, target, length, fileName)) {
        int32_t ignored = 0;
        AbandonLoad(buffer, false, fresh, ignored);
        throw *error;
    }
    return length;
}

int32_t ReadWholeFile(const std::filesystem::path& fileName, std::vector<uint8_t>& bytes) {
    return Platform::ReadWholeFile(fileName, bytes);
}

void LoadBytes(State& s, BufferSlot slot, const uint8_t* data, std::size_t size) {
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("data of 2 GB or more");
    }
    bool fresh = false;
    uint8_t* target = PrepareBlock(SelectBuffer(s, slot), size, GrowsOnly(slot), fresh);
    if (size > 0) {
        std::memcpy(target, data, size);
    }
    LengthOf(s, slot) = static_cast<int32_t>(size);
}

namespace {

// The search of FindChunk answered from an index of the buffer's bytes; false (and
// position untouched) when the index does not cover the tag. As the search in the bytes,
// for a tag that does not start with a zero byte: the index holds every place where the
// tag lies wholly in the file, and behind the file come zeros, where no such tag can
// stand.
bool FindIndexed(const ChunkBuffer& buffer, const TagIndex& index, int64_t limit, std::string_view tag,
                 int32_t& position) {
    const int tagSlot = index.SlotOf(tag);
    if (tagSlot < 0) {
        return false;
    }
    const int64_t effective = EffectiveLimit(buffer, limit);
    if (position < effective) {
        position = static_cast<int32_t>(index.Next(tagSlot, position, effective));
    }
    return true;
}

} // namespace

void FindChunk(const State& s, BufferSlot slot, int64_t limit, std::string_view tag, int32_t& position) {
    const TagIndex* islandTags = &SelectBuffer(s, slot) == &s.IslandBuffer ? IslandTagIndex(s) : nullptr;
    FindChunk(s, slot, islandTags, limit, tag, position);
}

const TagIndex* IslandTagIndex(const State& s) {
    return s.IslandTagsOf != 0 && s.IslandTagsOf == s.IslandBuffer.Generation() ? &s.IslandTags : nullptr;
}

namespace {

// The cap a test may set on the search width; 64 lifts it.
std::atomic<int> compareLimit{static_cast<int>(CompareWidth::Bytes64)};

} // namespace

CompareWidth WidestCompares() {
#if defined(QUARNITE_WIDE_TAG_SEARCH)
    static const CompareWidth widest = __builtin_cpu_supports("avx512bw") != 0 ? CompareWidth::Bytes64
                                       : __builtin_cpu_supports("avx2") != 0   ? CompareWidth::Bytes32
                                                                               : CompareWidth::Bytes16;
    return widest;
#elif defined(__SSE2__)
    return CompareWidth::Bytes16;
#else
    return CompareWidth::Plain;
#endif
}

CompareWidth TagCompareWidth() {
    const int widest = static_cast<int>(WidestCompares());
    return static_cast<CompareWidth>(std::min(widest, compareLimit.load(std::memory_order_relaxed)));
}

void LimitTagCompareWidth(CompareWidth limit) {
    compareLimit.store(static_cast<int>(limit), std::memory_order_relaxed);
}

bool HasWideCompares() {
    return TagCompareWidth() == CompareWidth::Bytes64;
}

#if defined(QUARNITE_WIDE_TAG_SEARCH)
namespace {

// With 64-byte compares a step rules out 128 places, with 32-byte ones 64: the search is
// then bound by memory, not by the compares.

// The first place p in [pos, limit) where the tag's first two bytes stand and the rest
// matches (restMatches; found is set), or else the first place from which fewer than 129
// bytes remain below limit, for the caller to go on from. Each step reads the bytes
// pos .. pos + 128, all below limit.
template <typename RestMatches>
__attribute__((target("avx512bw"))) int64_t FindPairWide(const uint8_t* data, char first, char second,
                                                          int64_t pos, int64_t limit, RestMatches restMatches,
                                                          bool& found) {
    const __m512i firstBytes = _mm512_set1_epi8(first);
    const __m512i secondBytes = _mm512_set1_epi8(second);
    for (; pos + 128 < limit; pos += 128) {
        const uint8_t* at = data + pos;
        const uint64_t low = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at), firstBytes) &
                             _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + 1), secondBytes);
        const uint64_t high = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + 64), firstBytes) &
                              _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + 65), secondBytes);
        if ((low | high) == 0) {
            continue;
        }
        for (const auto& [candidates, base] : {std::pair{low, pos}, std::pair{high, pos + 64}}) {
            for (uint64_t rest = candidates; rest != 0; rest &= rest - 1) {
                const int64_t candidate = base + std::countr_zero(rest);
                if (restMatches(candidate)) {
                    found = true;
                    return candidate;
                }
            }
        }
    }
    return pos;
}

// Where the pair stands among the 32 places from at on, a bit a place (reads at .. at + 32).
__attribute__((target("avx2"), always_inline)) inline uint32_t PairsAt32(const uint8_t* at, __m256i first,
                                                                         __m256i second) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    return static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(here, first), _mm256_cmpeq_epi8(next, second))));
}

// The same with 32-byte compares: each step reads the bytes pos .. pos + 64, all below
// limit, and stops short of the last 65 bytes.
template <typename RestMatches>
__attribute__((target("avx2"))) int64_t FindPairAvx2(const uint8_t* data, char first, char second,
                                                     int64_t pos, int64_t limit, RestMatches restMatches,
                                                     bool& found) {
    const __m256i firstBytes = _mm256_set1_epi8(first);
    const __m256i secondBytes = _mm256_set1_epi8(second);
    for (; pos + 64 < limit; pos += 64) {
        const uint64_t candidates = PairsAt32(data + pos, firstBytes, secondBytes) |
                                    (uint64_t{PairsAt32(data + pos + 32, firstBytes, secondBytes)} << 32);
        for (uint64_t rest = candidates; rest != 0; rest &= rest - 1) {
            const int64_t candidate = pos + std::countr_zero(rest);
            if (restMatches(candidate)) {
                found = true;
                return candidate;
            }
        }
    }
    return pos;
}

} // namespace
#endif

int64_t FindTagInBytes(const uint8_t* data, int64_t dataEnd, std::string_view tag, int64_t from,
                       int64_t limit) {
    if (tag.empty() || from >= limit) {
        return std::max(from, limit);
    }
    const auto first = static_cast<unsigned char>(tag.front());
    const auto tagLength = static_cast<int64_t>(tag.size());
    // A tag that would run past the data does not match.
    auto restMatches = [&](int64_t at) {
        return at + tagLength <= dataEnd && std::memcmp(data + at + 1, tag.data() + 1, tag.size() - 1) == 0;
    };
    int64_t pos = from;
    [[maybe_unused]] const CompareWidth width = TagCompareWidth();
#if defined(QUARNITE_WIDE_TAG_SEARCH)
    if (tag.size() >= 2 && width >= CompareWidth::Bytes32) {
        bool found = false;
        pos = width == CompareWidth::Bytes64
                  ? FindPairWide(data, tag[0], tag[1], pos, limit, restMatches, found)
                  : FindPairAvx2(data, tag[0], tag[1], pos, limit, restMatches, found);
        if (found) {
            return pos;
        }
    }
#endif
#if defined(__SSE2__)
    // Island tile data holds a tag's first byte every hundred bytes or so; looking for
    // the first two bytes side by side, 16 places at a time, passes over those without
    // a stop. Each step reads the 17 bytes pos .. pos + 16, all below limit.
    if (tag.size() >= 2 && width >= CompareWidth::Bytes16) {
        const __m128i firstBytes = _mm_set1_epi8(static_cast<char>(tag[0]));
        const __m128i secondBytes = _mm_set1_epi8(static_cast<char>(tag[1]));
        const auto pairsAt = [&](int64_t at) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
            return _mm_and_si128(_mm_cmpeq_epi8(here, firstBytes), _mm_cmpeq_epi8(next, secondBytes));
        };
        while (pos + 16 < limit) {
            // Texture bodies are long stretches without a candidate: 64 places are
            // ruled out with one test (reading pos .. pos + 64, all below limit).
            while (pos + 64 < limit &&
                   _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(pairsAt(pos), pairsAt(pos + 16)),
                                                  _mm_or_si128(pairsAt(pos + 32), pairsAt(pos + 48)))) == 0) {
                pos += 64;
            }
            if (pos + 16 >= limit) {
                break;
            }
            auto candidates = static_cast<uint32_t>(_mm_movemask_epi8(pairsAt(pos)));
            while (candidates != 0) {
                const int64_t candidate = pos + std::countr_zero(candidates);
                if (restMatches(candidate)) {
                    return candidate;
                }
                candidates &= candidates - 1;
            }
            pos += 16;
        }
    }
#endif
    while (pos < limit) {
        const void* hit = std::memchr(data + pos, first, static_cast<std::size_t>(limit - pos));
        if (hit == nullptr) {
            return limit;
        }
        pos = static_cast<const uint8_t*>(hit) - data;
        if (restMatches(pos)) {
            return pos;
        }
        ++pos;
    }
    return pos;
}

int64_t EffectiveLimit(const ChunkBuffer& buffer, int64_t limit) {
    const int64_t highest = buffer.HighestIndex();
    if (limit < 0) {
        return highest;
    }
    return limit > highest ? highest - 5 : limit;
}

void FindChunk(const State& s, BufferSlot slot, const TagIndex* index, int64_t limit, std::string_view tag,
               int32_t& position) {
    const ChunkBuffer& buffer = SelectBuffer(s, slot);
    if (index == nullptr || !FindIndexed(buffer, *index, limit, tag, position)) {
        FindChunk(buffer, limit, tag, position);
    }
}

void FindChunk(const ChunkBuffer& buffer, int64_t limit, std::string_view tag, int32_t& position) {
    const int64_t highest = buffer.HighestIndex();
    const int64_t effective = EffectiveLimit(buffer, limit);
    if (position >= effective || tag.empty()) {
        return;
    }
    int64_t pos = position;
    // Bytes before index 0 read as 0: only a tag that starts with a zero byte can
    // begin there, and those places are tried one by one.
    if (pos < 0 && tag.front() != 0) {
        pos = 0;
    }
    for (; pos < 0 && pos < effective; ++pos) {
        bool matches = true;
        for (std::size_t k = 1; k < tag.size() && matches; ++k) {
            const int64_t index = pos + static_cast<int64_t>(k);
            matches = index <= highest && buffer.At(index) == static_cast<unsigned char>(tag[k]);
        }
        if (matches) {
            position = static_cast<int32_t>(pos);
            return;
        }
    }
    // effective <= highest here, so every index below it lies inside the buffer.
    if (pos < effective) {
        pos = FindTagInBytes(buffer.Data(), highest + 1, tag, pos, effective);
    }
    position = static_cast<int32_t>(pos);
}

int32_t ReadValue(const State& s, BufferSlot slot, int width, int64_t offset) {
    const ChunkBuffer& buffer = SelectBuffer(s, slot);
    switch (width) {
    case 1:
        return buffer.At(offset);
    case 2:
        return buffer.At(offset) | (buffer.At(offset + 1) << 8);
    case 4: {
        const uint32_t v = static_cast<uint32_t>(buffer.At(offset)) |
                           (static_cast<uint32_t>(buffer.At(offset + 1)) << 8) |
                           (static_cast<uint32_t>(buffer.At(offset + 2)) << 16) |
                           (static_cast<uint32_t>(buffer.At(offset + 3)) << 24);
        return static_cast<int32_t>(v);
    }
    default:
        return 0;
    }
}

std::string ReadCString(const State& s, BufferSlot slot, int64_t offset, std::size_t maxLength) {
    const ChunkBuffer& buffer = SelectBuffer(s, slot);
    const auto size = static_cast<int64_t>(buffer.Capacity());
    if (offset < 0 || offset >= size) {
        return {};
    }
    const uint8_t* start = buffer.Data() + offset;
    const auto available = std::min(static_cast<std::size_t>(size - offset), maxLength);
    const void* zero = std::memchr(start, 0, available);
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - start) : available;
    return std::string(reinterpret_cast<const char*>(start), length);
}

float ReadSingle(const State& s, BufferSlot slot, int64_t offset) {
    return std::bit_cast<float>(static_cast<uint32_t>(ReadValue(s, slot, 4, offset)));
}

void EnsureOutputRoom(State& s) {
    const int64_t highest = static_cast<int64_t>(s.OutputBuffer.size()) - 1;
    if (highest - 1000 < s.OutputPosition) {
        s.OutputBuffer.resize(static_cast<std::size_t>(highest + 5000), 0);
    }
}

void SetOutputCapacity(State& s, std::size_t capacity) {
    s.OutputBuffer.resize(capacity, 0);
}

namespace {

void StoreByte(State& s, uint8_t b) {
    const auto index = static_cast<std::size_t>(s.OutputPosition);
    if (index >= s.OutputBuffer.size()) {
        s.OutputBuffer.resize(index + 1, 0);
    }
    s.OutputBuffer[index] = b;
    ++s.OutputPosition;
}

} // namespace

void AppendByte(State& s, uint8_t b) {
    EnsureOutputRoom(s);
    StoreByte(s, b);
}

void AppendWord(State& s, uint16_t w) {
    EnsureOutputRoom(s);
    StoreByte(s, static_cast<uint8_t>(w & 0xFF));
    StoreByte(s, static_cast<uint8_t>(w >> 8));
}

void AppendDWord(State& s, int64_t d) {
    EnsureOutputRoom(s);
    const auto v = static_cast<uint32_t>(d);
    for (int shift = 0; shift < 32; shift += 8) {
        StoreByte(s, static_cast<uint8_t>((v >> shift) & 0xFF));
    }
}

void AppendString(State& s, std::string_view text) {
    EnsureOutputRoom(s);
    const auto start = static_cast<std::size_t>(s.OutputPosition);
    if (start + text.size() > s.OutputBuffer.size()) {
        s.OutputBuffer.resize(start + text.size(), 0);
    }
    std::memcpy(s.OutputBuffer.data() + start, text.data(), text.size());
    s.OutputPosition += static_cast<int32_t>(text.size());
}

void PatchDWord(State& s, int64_t offset, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        const int64_t index = offset + k;
        if (index >= 0 && index < static_cast<int64_t>(s.OutputBuffer.size())) {
            s.OutputBuffer[static_cast<std::size_t>(index)] = static_cast<uint8_t>((v >> (8 * k)) & 0xFF);
        }
    }
}

std::span<const uint8_t> OutputBytes(const State& s) {
    const auto count = static_cast<std::size_t>(std::max<int32_t>(0, s.OutputPosition));
    return {s.OutputBuffer.data(), std::min(count, s.OutputBuffer.size())};
}

void WriteOutputFile(const State& s, const std::filesystem::path& fileName) {
    const std::span<const uint8_t> bytes = OutputBytes(s);
    WriteFileWhole(fileName, bytes.data(), bytes.size());
}

} // namespace TexGlobals
