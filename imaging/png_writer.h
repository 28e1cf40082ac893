#pragma once
// A PNG encoder over libspng: the whole file is built in memory, to be written through
// Platform::WriteFileWhole or an OutputBatch. The texture export writes its raw picture
// as an 8-bit palette PNG and its tiles as 24-bit PNGs with it.
#include "imaging/picture.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Imaging {

struct PngPlan {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 3; // 0 grey, 2 truecolour, 3 palette, 4 grey and alpha, 6 truecolour and alpha
    uint8_t bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> rows;              // height rows as PNG packs them, top row first, no filter byte
    int paletteEntries = 0;                 // for colour type 3
    std::array<uint8_t, 256 * 3> palette{}; // red, green, blue
};

// The PNG file of plan; throws std::runtime_error naming the encoder's reason when
// plan is inconsistent (rows of the wrong length, a depth the colour type has not).
std::vector<uint8_t> EncodePng(const PngPlan& plan);

// An 8-bit palette PNG of 256 x 256 from texture pixels (bottom row first, as the archive
// stores them) and the raw colours (blue, green, red, fourth byte; the fourth is not kept).
std::vector<uint8_t> EncodeTexturePng(std::span<const uint8_t> pixels,
                                      const std::array<uint32_t, 256>& rawColours);

// A 24-bit PNG of the picture.
std::vector<uint8_t> EncodeRgbPng(const RgbPicture& picture);

} // namespace Imaging
