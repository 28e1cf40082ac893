#pragma once
// Whole-file input buffers, chunk search and little-endian reads, and the output
// buffer that every writer assembles a file in before writing it whole.
//
// Reads never leave a buffer: a byte outside reads as 0, offsets are 64-bit so no
// sum overflows. File errors throw IoError.
#include "platform/readable_file.h"
#include "state.h"
#include "tag_index.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TexGlobals {

using BufferSlot = int;
constexpr BufferSlot TextureSlot = 1;
constexpr BufferSlot BitmapSlot = 2;
constexpr BufferSlot IslandSlot = 3;

ChunkBuffer& SelectBuffer(State& s, BufferSlot slot);
const ChunkBuffer& SelectBuffer(const State& s, BufferSlot slot);

// Reads the whole file into the slot's buffer and returns its length. Slots 1 and 2
// only grow (stale bytes may follow the data); slot 3 is sized to exactly length + 1.
// Also stores the length in TextureFileLength / BitmapFileLength / IslandFileLength.
// A block that texture records still view is not overwritten: the load takes a fresh
// one of length + 1 bytes. A read that fails half way leaves no mix of old and new
// bytes: slots 1 and 2 keep their previous content (or are emptied, length 0, when
// they were being overwritten in place); slot 3 is left empty with length 0.
int32_t LoadWholeFile(State& s, BufferSlot slot, const std::filesystem::path& fileName);
// The same, filling index (cleared first) with the places of its tags piece by piece as
// the file is read.
int32_t LoadWholeFile(State& s, BufferSlot slot, const std::filesystem::path& fileName, TagIndex& index);

// Reads the whole file into a buffer of no slot (a private copy), sized to exactly
// length + 1 as the island slot is. Returns the length. A failed read leaves it empty.
int32_t LoadPrivateCopy(ChunkBuffer& buffer, const std::filesystem::path& fileName);

// Every reader of outside files opens them through these: anything that is not a
// regular file (a FIFO, a device, a socket) is refused before it is opened with the
// reason "not a regular file", a folder with "is a folder, not a file".

// Reads a whole regular file into bytes[0, length) and returns the length; the vector
// grows to at least length + 1 bytes (never shrinks) and bytes[length] is zero.
int32_t ReadWholeFile(const std::filesystem::path& fileName, std::vector<uint8_t>& bytes);

// Opening a file of any size for reading, and IsRegularFile, are in readable_file.h.

// Puts bytes held in memory into the slot's buffer by the same rule as a file load and
// sets the slot's length. Throws std::length_error for 2 GB or more.
void LoadBytes(State& s, BufferSlot slot, const uint8_t* data, std::size_t size);

// The limit a chunk search in buffer really searches up to: a negative limit means the
// buffer's highest index, a limit above the highest index means highest index - 5, any
// other limit stands as given.
int64_t EffectiveLimit(const ChunkBuffer& buffer, int64_t limit);

// Searches the slot's buffer for tag from position on. On return position is the
// tag's first byte, or a value not below the effective limit when it is absent.
// Only the first byte is held to the limit.
void FindChunk(const State& s, BufferSlot slot, int64_t limit, std::string_view tag, int32_t& position);
// The same search in a buffer of no slot.
void FindChunk(const ChunkBuffer& buffer, int64_t limit, std::string_view tag, int32_t& position);
// The same search answered from an index of the slot's bytes when it covers the tag (a
// null index, or a tag it does not cover, searches the bytes). The index must have been
// filled from the bytes the buffer holds, and those bytes followed by zeros only.
void FindChunk(const State& s, BufferSlot slot, const TagIndex* index, int64_t limit, std::string_view tag,
               int32_t& position);
// The index of IslandBuffer's tags (State::IslandTags) while the buffer holds the bytes it
// was made from; null otherwise. FindChunk on the island slot uses it by itself.
const TagIndex* IslandTagIndex(const State& s);
// The search both of those and the palette scan run: the first position p with
// from <= p < limit where the tag's bytes stand, none of them at or past dataEnd;
// limit when there is none. Needs 0 <= from, limit <= dataEnd and data[0 .. dataEnd)
// readable.
int64_t FindTagInBytes(const uint8_t* data, int64_t dataEnd, std::string_view tag, int64_t from,
                       int64_t limit);
// Whether the tag searches use 64-byte compares (AVX-512BW); compare_width.h tells the
// width they use and lets a test lower it.
bool HasWideCompares();

// Little-endian value of width 1, 2 or 4 (4 is two's complement).
int32_t ReadValue(const State& s, BufferSlot slot, int width, int64_t offset);
// Bytes from offset up to the first zero byte or the end of the buffer, unconverted.
// maxLength cuts the result (and the scan) short, which keeps hostile files linear.
std::string ReadCString(const State& s, BufferSlot slot, int64_t offset,
                        std::size_t maxLength = std::string::npos);
float ReadSingle(const State& s, BufferSlot slot, int64_t offset);

// Output buffer.
void EnsureOutputRoom(State& s);
// Sets the output buffer's capacity (a writer may do so before it starts).
void SetOutputCapacity(State& s, std::size_t capacity);
void AppendByte(State& s, uint8_t b);
void AppendWord(State& s, uint16_t w);
void AppendDWord(State& s, int64_t d); // low 32 bits, two's complement for negatives
void AppendString(State& s, std::string_view text);
void PatchDWord(State& s, int64_t offset, int64_t value);
// The bytes assembled so far: the first OutputPosition bytes of the output buffer.
std::span<const uint8_t> OutputBytes(const State& s);
// Writes them whole through WriteFileWhole (output_file.h).
void WriteOutputFile(const State& s, const std::filesystem::path& fileName);

} // namespace TexGlobals
