#pragma once
// Builds the bytes of texture archives and island files from a short description,
// so tests, benchmarks and the demo workspace get exactly the bytes they need.
//
// Every chunk is written as its name zero-padded to 12 bytes, a 32-bit length at
// offset 12 and the data from offset 16, which is how the readers expect them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

using Bytes = std::vector<uint8_t>;

// One chunk with free-form data, for tests that need a chunk the writer does not model.
struct RawChunk {
    std::string name;
    Bytes data;
};
Bytes MakeChunk(const std::string& name, const Bytes& data);
// A chunk whose length field says something other than the size of data.
Bytes MakeChunkWithLength(const std::string& name, uint32_t lengthField, const Bytes& data);

void PutWord(Bytes& out, uint16_t v);
void PutDWord(Bytes& out, uint32_t v);

// ---- texture archive ----

struct PalettePlan {
    uint16_t id = 0;
    // As stored: byte 0 blue, byte 1 green, byte 2 red, byte 3 fourth byte.
    std::array<uint32_t, 256> rawColours{};
};

struct TexturePlan {
    uint16_t id = 0;
    uint16_t palette = 0;
    Bytes pixels;     // 65536 palette indices; shorter is padded with zero
    std::string name; // raw bytes
    // Overrides the NAME length field (normally name length + 1).
    std::optional<uint16_t> nameLengthField;
};

struct UserEntry {
    uint32_t id = 0;
    std::string owner;
};

struct ArchivePlan {
    std::vector<PalettePlan> palettes;
    std::vector<TexturePlan> textures;
    bool palettesAfterTextures = false;
    std::optional<uint32_t> version; // no TEXVERSION chunk when empty
    std::vector<UserEntry> userPalettes;
    std::vector<UserEntry> userTextures;
    std::size_t trailingBytes = 32; // zero bytes at the end of the file
};

struct TextureOffsets {
    int32_t texture = 0;
    int32_t head = 0;
    int32_t body = 0;
    int32_t name = 0;
};

struct ArchiveBytes {
    Bytes bytes;
    std::vector<TextureOffsets> textureOffsets; // in the order of ArchivePlan::textures
};

ArchiveBytes BuildArchive(const ArchivePlan& plan);

// Handy content: a palette whose colour i is (r, g, b) = (i, 255 - i, (i * 7) & 255)
// shifted by seed, and a texture whose pixel k is (k + seed) & 255.
PalettePlan GradientPalette(uint16_t id, uint8_t seed = 0);
Bytes PatternPixels(uint8_t seed = 0);
// A raw colour word from red, green, blue and the fourth byte.
constexpr uint32_t RawColour(uint8_t r, uint8_t g, uint8_t b, uint8_t fourth = 0) {
    return uint32_t{b} | (uint32_t{g} << 8) | (uint32_t{r} << 16) | (uint32_t{fourth} << 24);
}

// ---- island file ----

struct TileBlock {
    uint16_t x0 = 0;
    uint16_t y0 = 0;
    uint8_t rowWidth = 0;
    std::vector<uint16_t> tileIds;
};

struct HeightBlock {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t rowWidth = 0;
    Bytes heights;
};

struct IslandPlan {
    bool hasInsel = true;
    bool shortInsel = true; // "INSEL4": fields at 16; otherwise four more bytes, fields at 20
    uint16_t width = 64;
    uint16_t secondSize = 64;
    uint16_t thirdValue = 0;
    bool hasInfo = true;
    uint8_t climate = 2;
    uint8_t kontorFlag = 0;
    std::vector<HeightBlock> heights; // written between INFO and the first GFXID
    std::vector<TileBlock> tiles;
    std::optional<Bytes> fertility;    // FRUCHTBAR data, written after the tiles
    std::vector<RawChunk> extraChunks; // appended at the end, in order
    std::size_t trailingBytes = 16;
};

Bytes BuildIsland(const IslandPlan& plan);

// A tile ID from texture, tile column and row (0..5 each) and rotation (0..3).
constexpr uint16_t TileId(uint8_t texture, int column, int row, int rotation = 0) {
    return static_cast<uint16_t>((texture << 8) | ((32 * column + 4 * row) & 0xFC) | (rotation & 3));
}

// Writes bytes to a file (creating parent folders); throws std::runtime_error.
void WriteBytes(const std::string& path, const Bytes& bytes);

} // namespace Tools
