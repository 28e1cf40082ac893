#pragma once
// Which islands use a palette: a lean variant of the texture scan. Each island is read
// into a scan buffer of its own (IslandBuffer and the open island stay untouched), and
// its scan stops after the first GFXID chunk that holds a tile of the palette.
#include "island_run.h"

#include "texglobals/chunk_buffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace IslandViews {

using TexturePaletteTableType = std::array<uint16_t, 1001>;

// A whole island file plus one spare zero byte, in a page-aligned block that a run
// reusing the buffer refills island after island (no fresh memory per island).
struct IslandScanBuffer {
    TexGlobals::ChunkBuffer bytes;
    int32_t fileLength = 0; // S
};

// Reads the whole file into buffer. Throws Platform::IoError.
void ReadIntoScanBuffer(IslandScanBuffer& buffer, const std::filesystem::path& fileName);

// Fills buffer with size bytes from memory, as ReadIntoScanBuffer fills it from a file.
void CopyIntoScanBuffer(IslandScanBuffer& buffer, const uint8_t* data, std::size_t size);

// Moves pos forward to the first byte of tag, or to a value not below S - 20 when the
// tag does not start before S - 20 (a chunk there could not hold its header).
void FindTagInScanBuffer(const IslandScanBuffer& buffer, std::string_view tag, int32_t& pos);

// Whether a tile of the island in buffer uses palette: its texture (the tile ID's high
// byte) has that palette in table. A chunk's tile count is cut to the tiles whose two
// bytes lie inside the file; after a chunk at P the search goes on at P + 10.
bool ScanBufferUsesPalette(const IslandScanBuffer& buffer, int palette, const TexturePaletteTableType& table);

// One island of the palette run: reads fileName into buffer (reused from island to
// island, so it only grows) and scans it as above. Throws Platform::IoError.
bool IslandUsesPalette(IslandScanBuffer& buffer, const std::filesystem::path& fileName, int palette,
                       const TexturePaletteTableType& table);

struct PaletteUseResult {
    std::vector<std::size_t> islands; // indices into the paths of the islands that use the palette, ascending
    RunOutcome outcome;
};

// The islands of paths that use palette, in list order (see RunOverIslands for the
// progress, the cancel, a file that cannot be read and the workers).
PaletteUseResult FindPaletteUse(const std::vector<std::filesystem::path>& paths, int palette,
                                const TexturePaletteTableType& table, const RunProgress& progress = {},
                                unsigned workers = 0);

} // namespace IslandViews
