#pragma once
// TexGlobals::State: everything the game-data routines work on, in one plain struct.
// The window (or a CLI command) owns one and passes it by reference; two states
// never share anything.
#include "chunk_buffer.h"
#include "island_state.h"
#include "record_index.h"
#include "tag_index.h"
#include "texture_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace TexGlobals {

struct State {
    State() : IslandGrid(std::make_unique<TexGlobals::IslandGrid>()) {}
    // A state whose work never touches the island layers (a statistics worker's): it
    // goes without them (IslandGrid is null) rather than make 1.1 MB only to free it.
    struct WithoutIslandLayers {};
    explicit State(WithoutIslandLayers) {}

    // Input buffers, chosen by slot: 1 TextureBuffer, 2 BitmapBuffer, anything else IslandBuffer.
    ChunkBuffer TextureBuffer;
    ChunkBuffer BitmapBuffer;
    ChunkBuffer IslandBuffer;
    int32_t TextureFileLength = 0;
    int32_t BitmapFileLength = 0;
    int32_t IslandFileLength = 0;
    // Where the tags that the island readers look for from far back (fertility from the
    // start, terrain objects from the header, players from the start, the first tiles)
    // stand in IslandBuffer, found while LoadIslandFile or LoadIslandBytes put the island
    // there. The searches use it while IslandTagsOf is the buffer's Generation(), that is
    // while the buffer still holds those bytes; 0 is no island.
    TagIndex IslandTags{{"FRUCHTBAR", "GELAENDE", "SPIELER", "GFXID"}};
    uint64_t IslandTagsOf = 0;

    // Files are assembled here before WriteOutputFile writes them whole.
    std::vector<uint8_t> OutputBuffer;
    int32_t OutputPosition = 0;

    // Registry: lists in archive order. The current pointers are reset whenever their list is
    // read anew; appending a record moves none, so they stay.
    std::vector<std::unique_ptr<TextureRecord>> TextureList;
    std::vector<std::unique_ptr<PaletteRecord>> PaletteList;
    TextureRecord* CurrentTexture = nullptr;
    PaletteRecord* CurColorPtr = nullptr;
    // The first record of each ID, for the lookups of texture_registry.h; cleared with the
    // lists by ReleaseTextures and ReleasePalettes.
    mutable RecordIndex<TextureRecord> TextureIndex;
    mutable RecordIndex<PaletteRecord> PaletteIndex;
    uint16_t ArchiveVersion = 0;
    // Counted in 32 bits: only a hostile file holds more than 65,535, and then the
    // counts must still agree with the lists.
    int32_t TextureCount = 0;
    uint16_t HighestTextureID = 0;
    int32_t PaletteCount = 0;
    std::array<uint16_t, 1001> TexturePaletteTable{};

    // A texture and palette imported from a bitmap, not yet in the lists.
    std::unique_ptr<TextureRecord> NewTexture;
    std::unique_ptr<PaletteRecord> NewPalette;

    // The open island.
    std::unique_ptr<TexGlobals::IslandGrid> IslandGrid;
    std::vector<std::unique_ptr<MineRecord>> MineList;
    std::vector<std::unique_ptr<MineRecord>> DepositList;
    std::vector<std::unique_ptr<CityRecord>> CityList;
    CityRecord* CurrentCity = nullptr;
    std::array<int32_t, CropCount> CropAllowed{};
    int32_t IslandClimate = 0;

    // Tiles per texture group 0..255: [0] all, [1]..[4] those of tile kind 1..4. The tile
    // scan only adds; the texture-use statistics clear it before they count.
    std::array<std::array<uint32_t, 5>, 256> TextureUseCounts{};
};

} // namespace TexGlobals
