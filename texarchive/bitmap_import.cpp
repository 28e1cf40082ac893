#include "bitmap_import.h"

#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

#include <algorithm>
#include <cstring>

namespace TexArchive {

namespace {

constexpr int32_t Signature = 19778; // "BM"
constexpr int64_t Side = 256;
constexpr int64_t PixelCount = Side * Side;
constexpr int64_t SmallestInfoHeader = 40; // the fields up to "colours used" are in every larger one

// Little-endian value of width 2 or 4 (4 as two's complement); bytes outside read as 0.
int64_t Value(std::span<const uint8_t> bytes, int64_t offset, int width) {
    uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k) {
        const int64_t at = offset + k;
        const uint32_t b =
            at >= 0 && at < static_cast<int64_t>(bytes.size()) ? bytes[static_cast<std::size_t>(at)] : 0;
        v = (v << 8) | b;
    }
    return width == 4 ? int64_t{static_cast<int32_t>(v)} : int64_t{v};
}

int64_t Unsigned32(std::span<const uint8_t> bytes, int64_t offset) {
    return static_cast<uint32_t>(Value(bytes, offset, 4));
}

using TexGlobals::Message;
using TexGlobals::MessageLine;

MessageLine Line(Message message, std::vector<int64_t> numbers = {}) {
    return MessageLine{message, std::move(numbers), {}};
}

// Every refusal ends the header report with these three lines; a line saying why may
// follow.
void AddRefusalLines(std::vector<MessageLine>& lines) {
    lines.push_back(Line(Message::BitmapRefused));
    lines.push_back(Line(Message::BitmapRefusedSize));
    lines.push_back(Line(Message::BitmapRefusedFormat));
}

} // namespace

BitmapCheck CheckBitmap(std::span<const uint8_t> bytes) {
    BitmapCheck check;
    auto& lines = check.lines;
    bool accepted = true;
    if (Value(bytes, 0, 2) == Signature) {
        lines.push_back(Line(Message::BitmapSignature));
    } else {
        lines.push_back(Line(Message::BitmapNoSignature));
        accepted = false;
    }
    const int64_t infoHeaderSize = Value(bytes, 14, 4);
    lines.push_back(Line(Message::BitmapPixelOffset, {Value(bytes, 10, 2)}));
    lines.push_back(Line(Message::BitmapInfoHeaderSize, {infoHeaderSize}));
    const int64_t width = Value(bytes, 18, 4);
    const int64_t height = Value(bytes, 22, 4);
    lines.push_back(Line(Message::BitmapSize, {width, height}));
    if (width != Side || height != Side) {
        accepted = false;
    }
    // Bits per pixel and the low half of the compression field together: 8 means
    // 8 bits per pixel without compression (run-length 8 bit reads as 65544).
    const int64_t bitsAndCompression = Value(bytes, 28, 4);
    if (bitsAndCompression != 8) {
        accepted = false;
    }
    lines.push_back(Line(Message::BitmapBitsPerPixel, {bitsAndCompression}));
    lines.push_back(Line(Message::BitmapCompression, {Value(bytes, 30, 4)}));
    if (!accepted) {
        AddRefusalLines(lines);
        if (height == -Side) {
            lines.push_back(Line(Message::BitmapTopDown));
        }
        return check;
    }

    // Where the colour table and the pixels really are. All sums in 64 bits: the header
    // fields are unsigned 32-bit values of a file that may be hostile.
    const int64_t tableStart = 14 + static_cast<uint32_t>(infoHeaderSize);
    const int64_t pixelStart = Unsigned32(bytes, 10);
    int64_t entries = 256;
    if (infoHeaderSize >= SmallestInfoHeader) {
        const int64_t used = Unsigned32(bytes, 46);
        entries = used == 0 ? 256 : std::min<int64_t>(used, 256);
    }
    // Some editors write fewer "colours used" than the table they store: whatever
    // entries lie between the table's start and the pixels are colours too (a full
    // table with 16 used may still have pixels up to index 255).
    if (pixelStart > tableStart) {
        entries = std::max(entries, std::min<int64_t>(256, (pixelStart - tableStart) / 4));
    }
    const int64_t needed = std::max(tableStart + 4 * entries, pixelStart + PixelCount);
    const auto length = static_cast<int64_t>(bytes.size());
    if (length < needed) {
        AddRefusalLines(lines);
        lines.push_back(Line(Message::BitmapTooShort, {length, needed}));
        return check;
    }

    for (int64_t i = 0; i < entries; ++i) {
        const auto at = static_cast<std::size_t>(tableStart + 4 * i);
        const uint32_t b = bytes[at];
        const uint32_t g = bytes[at + 1];
        const uint32_t r = bytes[at + 2];
        check.rawColours[static_cast<std::size_t>(i)] = b | (g << 8) | (r << 16);
        check.displayColours[static_cast<std::size_t>(i)] = r | (g << 8) | (b << 16);
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(pixelStart);
    check.pixels.assign(first, first + PixelCount);
    check.accepted = true;
    return check;
}

namespace {

// The description lines: the size, then what the file says of its indices and colours.
void AddDescriptionLines(std::vector<MessageLine>& lines, PictureFormat format,
                         const IndexedPicture& picture) {
    lines.push_back(Line(format == PictureFormat::Png ? Message::PngPicture : Message::GifPicture,
                         {picture.width, picture.height}));
    if (picture.bitDepth > 0) {
        lines.push_back(Line(Message::PictureBitsPerIndex, {picture.bitDepth}));
    }
    if (picture.interlaced) {
        lines.push_back(Line(Message::PictureInterlaced));
    }
    if (picture.colourCount > 0) {
        lines.push_back(Line(Message::PictureColours, {picture.colourCount}));
    }
}

} // namespace

BitmapCheck CheckPicture(std::span<const uint8_t> bytes) {
    const PictureFormat format = PictureFormatOf(bytes);
    if (format != PictureFormat::Png && format != PictureFormat::Gif) {
        BitmapCheck check = CheckBitmap(bytes);
        check.format = format;
        return check;
    }
    const IndexedPicture picture =
        format == PictureFormat::Png ? DecodeIndexedPng(bytes) : DecodeIndexedGif(bytes);
    BitmapCheck check;
    check.format = format;
    check.width = picture.width;
    check.height = picture.height;
    check.wrongSize = picture.wrongSize;
    AddDescriptionLines(check.lines, format, picture);
    if (!picture.decoded) {
        check.refusal = picture.refusal;
        AddRefusalLines(check.lines);
        check.lines.push_back(picture.refusal);
        return check;
    }
    for (const MessageLine& warning : picture.warnings) {
        check.lines.push_back(warning);
    }
    check.warnings = picture.warnings;
    // Stored as a BMP stores it: the colour table's blue, green, red with a fourth byte
    // of 0, and the bottom row first.
    for (std::size_t i = 0; i < 256; ++i) {
        const uint32_t r = picture.colours[3 * i];
        const uint32_t g = picture.colours[3 * i + 1];
        const uint32_t b = picture.colours[3 * i + 2];
        check.rawColours[i] = b | (g << 8) | (r << 16);
        check.displayColours[i] = r | (g << 8) | (b << 16);
    }
    check.pixels.resize(PixelCount);
    for (int64_t y = 0; y < Side; ++y) {
        const auto from = picture.indices.begin() + static_cast<std::ptrdiff_t>(y * Side);
        std::copy(from, from + Side,
                  check.pixels.begin() + static_cast<std::ptrdiff_t>((Side - 1 - y) * Side));
    }
    check.accepted = true;
    return check;
}

TakenBitmap TakeBitmap(TexGlobals::State& s, std::span<const uint8_t> bytes, int64_t paletteCount,
                       int64_t highestTextureId, const std::string& name) {
    BitmapCheck check = CheckPicture(bytes);
    TakenBitmap taken{check.accepted, std::move(check.lines), check.refusal, check.warnings};
    if (!check.accepted) {
        return taken;
    }
    auto palette = TexGlobals::NewPaletteRecord();
    palette->ID = static_cast<uint16_t>(paletteCount + 1);
    palette->RawColours = check.rawColours;
    palette->DisplayColours = check.displayColours;
    taken.lines.push_back(Line(Message::BitmapNewPalette, {palette->ID}));

    auto texture = TexGlobals::NewTextureRecord();
    texture->ID = static_cast<int32_t>(highestTextureId + 1);
    texture->Width = 256;
    texture->Height = 256;
    texture->PaletteNumber = palette->ID;
    texture->Name = TexGlobals::ToArchiveText(name, TexGlobals::MaxNameLength);
    // The imported texture owns its block: the bitmap buffer is reused by the next import.
    std::memcpy(texture->Pixels.Own().data(), check.pixels.data(), check.pixels.size());

    s.NewPalette = std::move(palette);
    s.NewTexture = std::move(texture);
    return taken;
}

} // namespace TexArchive
