#pragma once
// The records of the texture/palette registry. Strings hold the archive's raw
// 8-bit bytes; convert to UTF-8 only for display.
#include <array>
#include <cstdint>
#include <string>

namespace TexGlobals {

constexpr int TexturePixelCount = 65536;

struct TextureRecord {
    int32_t ID = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t PaletteNumber = 0;
    std::array<uint8_t, TexturePixelCount> Pixels{}; // 256 rows of 256 palette indices, archive order
    std::string Name;                                // at most 255 bytes
    std::string Owner;                               // at most 32 bytes
    bool Used = false;
};

struct PaletteRecord {
    uint16_t ID = 0;
    std::array<uint32_t, 256> RawColours{};     // byte 0 blue, 1 green, 2 red, 3 the archive's fourth byte
    std::array<uint32_t, 256> DisplayColours{}; // byte 0 red, 1 green, 2 blue, 3 the fourth byte
    std::string Owner;
};

} // namespace TexGlobals
