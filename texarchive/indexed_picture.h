#pragma once
// IndexedPicture: a palette picture decoded from a PNG or a GIF held in memory, as the
// bitmap import takes it: one colour index per pixel and the file's own colour table.
//
// The format is told by the file's first bytes, never by its name. DecodeIndexedPng and
// DecodeIndexedGif read only the bytes given, refuse what they cannot take with a typed
// reason (truecolour, greyscale, a size other than 256 x 256, a damaged file) and take
// time linear in the file's size: the size is checked before any pixel is decoded, so a
// hostile header cannot make them allocate more than one 256 x 256 picture.
#include "texglobals/message_line.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TexArchive {

enum class PictureFormat { Bmp, Png, Gif, Other };

// From the signature: "BM", "\x89PNG\r\n\x1A\n", "GIF87a" or "GIF89a"; Other for the rest.
PictureFormat PictureFormatOf(std::span<const uint8_t> bytes);

struct IndexedPicture {
    bool decoded = false;
    TexGlobals::MessageLine refusal; // why the picture cannot be a texture, when not decoded
    bool wrongSize = false;          // the refusal is the size: width and height say which
    int64_t width = 0;               // as the file says, once its header was read
    int64_t height = 0;
    int bitDepth = 0; // bits per index in the file (PNG 1, 2, 4 or 8; GIF 8)
    bool interlaced = false;
    int colourCount = 0;                           // entries of the file's colour table (at most 256)
    std::array<uint8_t, 256 * 3> colours{};        // red, green, blue; entries past colourCount black
    std::vector<uint8_t> indices;                  // width x height, top row first, one byte each
    std::vector<TexGlobals::MessageLine> warnings; // taken all the same (a GIF's further frames)
};

// A palette PNG (colour type 3) of any bit depth, interlaced or not; tRNS is ignored.
IndexedPicture DecodeIndexedPng(std::span<const uint8_t> bytes);

// The first frame of a GIF with its local colour table, else the global one. The frame
// itself must be 256 x 256 at offset 0, 0; further frames give a warning.
IndexedPicture DecodeIndexedGif(std::span<const uint8_t> bytes);

} // namespace TexArchive
