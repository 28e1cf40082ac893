#pragma once
// The scan of an island's GFXID chunks: texture use per group and tile kind, and
// (when the island is shown) the tile layers. Also the rows of the island's texture list.
#include "texglobals/message_line.h"
#include "texglobals/state.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace IslandViews {

// The quarter of its texture a tile comes from, 1..4, from the low byte of its tile ID
// (tile column = b / 32, tile row = (b % 32) / 4, both 0..5); 0 when column or row is 6 or more.
int TileKind(uint8_t lowByte);

struct TextureScanResult {
    int32_t maxGroup = 0; // highest group counted
    bool usesProblemGroup =
        false; // a tile of group 0x33, 0x36, 0x37 or 0x74 (looked for only when !showResults)
};

// How the scan counts the tiles that its chunks claim; every way gives the same counts
// and layers, those of reading chunk after chunk, tile after tile.
enum class TileClaimMethod {
    Automatic,    // chunk by chunk while the claims stay within ChunkByChunkClaimLimit
    ChunkByChunk, // every claimed tile read in turn: fastest on ordinary islands
    // How many chunks claim each tile, swept once per byte parity, and the layers filled
    // from the last chunk to the first, each cell once: linear in the file's length and
    // its number of chunks however they overlap.
    ByClaimCounts,
};

// Claims per byte of the file up to which Automatic reads chunk by chunk.
inline constexpr int64_t ChunkByChunkClaimsPerByte = 4;
int64_t ChunkByChunkClaimLimit(int64_t fileLength);

// Scans the GFXID chunks of IslandBuffer and adds to s.TextureUseCounts. With showResults
// every block is also stored into the IslandGrid layers (TileTexture, TileRotation, and
// TileImage := 0); a cell that several chunks store holds what the last of them stored.
// Only tiles whose two bytes lie inside the file are counted or stored, whatever a
// chunk's length field claims; blocks of row width 0 and cells outside the 401 x 401
// layers are skipped. A tile that several chunks claim counts once for each of them, and
// the kind a tile without one of its own counts under is carried from tile to tile in the
// order the chunks are read. Time and memory stay linear in the file's size and its
// number of chunks; the 32-bit counters wrap as they would counting one by one.
TextureScanResult ProcessBodenTiles(TexGlobals::State& s, bool showResults,
                                    TileClaimMethod method = TileClaimMethod::Automatic);

// Stores the tiles into the layers exactly as ProcessBodenTiles with showResults does,
// without counting them (for a caller that has the counts already).
void StoreTileLayers(TexGlobals::State& s);

// The line naming a problem island: its file name without the folder, as UTF-8 text,
// padded with spaces to 40 characters, then text.
std::string ProblemGroupLine(const std::filesystem::path& fileName, const std::string& text);

// One row of the island's texture list.
struct TextureListRow {
    uint8_t group = 0;
    std::string groupHex;   // two upper-case hex digits
    std::string name;       // raw archive bytes of the texture's name; "-" for group 0 or a missing texture
    bool inArchive = false; // the archive holds the group (never for group 0)
    // The status column: GroupZero, GroupInArchive or GroupNotInArchive.
    TexGlobals::Message status = TexGlobals::Message::GroupZero;
};

// Groups 0..maxGroup with a tile count, ascending. Looks each group up with FindTexture,
// so CurrentTexture ends as the last lookup leaves it.
std::vector<TextureListRow> TextureListRows(TexGlobals::State& s, int32_t maxGroup);

} // namespace IslandViews
