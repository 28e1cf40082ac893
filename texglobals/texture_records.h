#pragma once
// The records of the texture/palette registry. Text holds the archive's raw 8-bit
// bytes; convert to UTF-8 only for display.
//
// A texture record does not copy its pixels or its name out of the archive: Pixels and
// Name view the archive buffer's block, which the record keeps alive and which is never
// written while shared (see ChunkBuffer). So a load costs about what reading the file
// costs, and memory stays a small multiple of the file whatever a hostile file holds.
// A body cut short by the end of the file views the block's zero padding for its
// missing pixels. A texture imported from a bitmap owns its pixel block (assign a
// PixelBlock, or write into TexturePixels::Own()); Name takes an owned std::string by
// plain assignment. Read the pixels through Pixels.data(), Pixels.view() (a span) or
// begin()/end(), valid whatever the storage.
#include "shared_text.h"
#include "texture_pixels.h"

#include <array>
#include <cstdint>
#include <string>

namespace TexGlobals {

struct TextureRecord {
    int32_t ID = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t PaletteNumber = 0;
    TexturePixels Pixels; // 256 rows of 256 palette indices, archive order
    SharedText Name;      // at most 255 bytes
    std::string Owner;    // at most 32 bytes
    bool Used = false;
};

struct PaletteRecord {
    uint16_t ID = 0;
    std::array<uint32_t, 256> RawColours{};     // byte 0 blue, 1 green, 2 red, 3 the archive's fourth byte
    std::array<uint32_t, 256> DisplayColours{}; // byte 0 red, 1 green, 2 blue, 3 the fourth byte
    std::string Owner;
};

} // namespace TexGlobals
