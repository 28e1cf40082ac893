#pragma once
// Bitmap import: checks an 8-bit 256 x 256 bitmap file held in memory and takes its
// colour table as a new palette and its pixels as a new texture. A palette PNG or a GIF
// of the same picture is taken the same way (CheckPicture), so the three give identical
// textures and palettes.
//
// The check reads the header as image editors really write it: the colour table
// starts behind the information header (40, 108 or 124 bytes) and the pixels start at
// the header's pixel data offset. The table holds as many entries as the header's
// "colours used" says, or as fit between its start and the pixels when that is more
// (at most 256; the rest stay black). Every read stays inside the bytes given; a file
// too short for its colour table and 65,536 pixels is refused.
#include "indexed_picture.h"
#include "texglobals/message_line.h"
#include "texglobals/state.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TexArchive {

struct BitmapCheck {
    bool accepted = false;
    // The header report (signature, pixel offset, header size, size, bits, compression,
    // with their values), then, for a refused bitmap, the lines that say why.
    std::vector<TexGlobals::MessageLine> lines;
    // Only when accepted.
    std::array<uint32_t, 256> rawColours{};     // blue, green, red, 0
    std::array<uint32_t, 256> displayColours{}; // red, green, blue, 0
    std::vector<uint8_t> pixels;                // 65,536 indices, bottom row first
    // What the file's first bytes say it is; for PNG and GIF also the refusal (Message::None
    // for a BMP, whose lines say it), whether that is the size, and the size.
    PictureFormat format = PictureFormat::Other;
    TexGlobals::MessageLine refusal;
    bool wrongSize = false;
    int64_t width = 0;
    int64_t height = 0;
    std::vector<TexGlobals::MessageLine> warnings; // taken all the same; also in lines
};

// bytes: the whole file and nothing behind it.
BitmapCheck CheckBitmap(std::span<const uint8_t> bytes);

// By the first bytes: a PNG or a GIF is decoded (DecodeIndexedPng, DecodeIndexedGif) and
// reported as PngPicture or GifPicture with the bits per index, interlacing and colours
// the file names; a refusal ends with the closing lines of a refused bitmap and the
// reason, a taken picture's warnings follow the description. Anything else goes to
// CheckBitmap. A short colour table leaves the rest black.
BitmapCheck CheckPicture(std::span<const uint8_t> bytes);

// CheckPicture, and when the picture passes: fills the pending import (NewPalette with
// ID paletteCount + 1, NewTexture with ID highestTextureId + 1, its palette, pixels and
// name) and adds BitmapNewPalette with the new palette's ID to the lines. A refused
// bitmap leaves the pending import as it was. name is UTF-8 and is kept as archive
// text of at most 255 bytes.
struct TakenBitmap {
    bool accepted = false;
    std::vector<TexGlobals::MessageLine> lines;
    // From CheckPicture: a PNG's or GIF's refusal (Message::None otherwise) and warnings.
    TexGlobals::MessageLine refusal;
    std::vector<TexGlobals::MessageLine> warnings;
};
TakenBitmap TakeBitmap(TexGlobals::State& s, std::span<const uint8_t> bytes, int64_t paletteCount,
                       int64_t highestTextureId, const std::string& name);

} // namespace TexArchive
