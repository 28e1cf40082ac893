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

// A small linear congruential generator: the same numbers for the same seed on every
// machine, for generated pictures and islands.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

  private:
    uint32_t state_;
};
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

// ---- island settlement data ----

// One mining site as its four ENTRY bytes: down = b8 + 256 * (b9 % 4),
// across = b9 / 16 + 16 * b10.
struct MiningSite {
    uint8_t b8 = 0;
    uint8_t b9 = 0;
    uint8_t b10 = 0;
    uint8_t orientation = 0;
};
// The bytes that encode a site at tile (across, down); across < 4096, down < 1024.
MiningSite MiningSiteAt(uint16_t across, uint16_t down, uint8_t orientation);

struct Deposit {
    uint32_t typeCode = 0;
    float across = 0;
    float down = 0;
    bool whale = false; // a WHALE sub-block inside the entry
};

struct CityPlan {
    std::string name; // raw bytes
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t size = 0;    // layout A keeps 24 bits, layout B 16
    bool layoutA = true;  // HEAD right behind the STADT2 fields; layout B puts four bytes between
    int leadingZeros = 0; // zero bytes ahead of the name in HEAD
};

struct PlayerPlan {
    std::vector<CityPlan> cities;
};

// The chunks after the terrain, written in this order. An empty optional leaves the
// chunk out.
struct SettlementPlan {
    int terrainBlocks = 0;                              // GELAENDE chunks, each with two terrain objects
    std::optional<std::vector<MiningSite>> miningSites; // BERGWERK2 with one ENTRY per site
    std::optional<uint16_t> miningLengthField;          // overrides 12 * sites
    std::optional<std::vector<Deposit>> deposits;       // OCCUR with one ENTRY2 per deposit
    std::optional<std::vector<std::string>> crops;      // ANBAU naming these crops
    std::optional<uint32_t> discover;                   // DISCOVER with this value
    bool volk = false;                                  // VOLK
    std::optional<uint16_t> kontorId;                   // KONTORID with this value
    std::vector<uint32_t> buildingChunks;               // one PROD2 per entry, with that many buildings
    std::optional<uint32_t> animals;                    // HIRSCH with that many animals
    std::vector<PlayerPlan> players;                    // SPIELER, STATIS and the cities, per player
};

Bytes MiningSitesChunk(const std::vector<MiningSite>& sites, std::optional<uint16_t> lengthField = {});
Bytes DepositsChunk(const std::vector<Deposit>& deposits);
Bytes CropsChunk(const std::vector<std::string>& crops);
Bytes BuildingsChunk(uint32_t buildings);
Bytes AnimalsChunk(uint32_t animals);
// STADT2 with its HEAD, WARE, VK and EK.
Bytes CityBytes(const CityPlan& city);
// SPIELER, STATIS, then the player's cities.
Bytes PlayerBytes(const PlayerPlan& player);
Bytes SettlementBytes(const SettlementPlan& plan);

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
    SettlementPlan settlement;         // written after the fertility
    std::vector<RawChunk> extraChunks; // appended at the end, in order
    std::size_t trailingBytes = 16;
};

Bytes BuildIsland(const IslandPlan& plan);

// A 40-tile island with every chunk the settlement read looks at, each in its place: two
// tiles, terrain objects, two mining sites, two deposits (one with a WHALE block), crops,
// DISCOVER, KONTORID, two PROD2 chunks, animals and two players' cities in both layouts.
IslandPlan SmallSettledIsland();

// A tile ID from texture, tile column and row (0..5 each) and rotation (0..3).
constexpr uint16_t TileId(uint8_t texture, int column, int row, int rotation = 0) {
    return static_cast<uint16_t>((texture << 8) | ((32 * column + 4 * row) & 0xFC) | (rotation & 3));
}

// Writes bytes to a file (creating parent folders); throws std::runtime_error.
void WriteBytes(const std::string& path, const Bytes& bytes);

} // namespace Tools
