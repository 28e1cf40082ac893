#pragma once
// Builds the bytes of BMP files the way image editors write them, for tests of the
// bitmap import: any information header size, any number of colour table entries,
// a gap before the pixels, or a pixel data offset that says something else.
#include "game_file_writer.h"

#include <optional>

namespace Tools {

struct BitmapPlan {
    int32_t width = 256;
    int32_t height = 256; // negative: rows stored top-down
    uint16_t bitsPerPixel = 8;
    uint32_t compression = 0;
    uint32_t infoHeaderSize = 40; // 40, 108 or 124; the bytes after the first 40 are zero
    uint32_t coloursUsed = 0;     // the header field; 0 means "all"
    // The colour table as written (blue, green, red, fourth byte), any number of entries.
    std::vector<uint32_t> colours;
    std::size_t gap = 0;                      // zero bytes between the colour table and the pixels
    std::optional<uint32_t> pixelOffsetField; // overrides the true pixel data offset
    Bytes pixels;                             // written as given, bottom row first
};

Bytes BuildBitmap(const BitmapPlan& plan);

// An 8-bit 256 x 256 plan with n table entries (colour i has red i, green 255 - i,
// blue 3 * i), coloursUsed n, and pixels k -> (k + k / 256) % n.
BitmapPlan PaletteBitmap(int n, uint32_t infoHeaderSize = 40);

} // namespace Tools
