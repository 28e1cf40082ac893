#include "picture_reader.h"

// The decoders of the one header-only library, built here and nowhere else: BMP and PNG
// only, from memory only (the caller reads the file through the platform's reader).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstring>
#include <memory>

namespace Imaging {

namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool HasSignature(std::span<const uint8_t> bytes, PictureFileFormat format) {
    static constexpr uint8_t Png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t Bmp[] = {'B', 'M'};
    return format == PictureFileFormat::Png ? StartsWith(bytes, Png) : StartsWith(bytes, Bmp);
}

uint32_t LittleEndianAt(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// Whether an uncompressed BMP's rows all lie inside the bytes: the decoder fills what is
// missing with zeros instead of refusing it, so a cut file would show as a picture.
// Compressed and bit-field BMPs, and headers too short to tell, are left to the decoder.
bool BmpRowsPresent(std::span<const uint8_t> bytes) {
    constexpr std::size_t InfoEnd = 34; // through the compression field
    if (bytes.size() < InfoEnd || LittleEndianAt(bytes, 14) < 40) {
        return true;
    }
    const uint64_t offset = LittleEndianAt(bytes, 10);
    const auto width = static_cast<int32_t>(LittleEndianAt(bytes, 18));
    const auto height = static_cast<int32_t>(LittleEndianAt(bytes, 22));
    const uint32_t bitsPerPixel = LittleEndianAt(bytes, 28) & 0xFFFF;
    const uint32_t compression = LittleEndianAt(bytes, 30);
    if (compression != 0 || width <= 0) {
        return true;
    }
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    const uint64_t rows = height < 0 ? uint64_t(-int64_t{height}) : uint64_t(height);
    return offset + rowBytes * rows <= bytes.size();
}

uint32_t BigEndianAt(std::span<const uint8_t> bytes, std::size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

// Whether every chunk of a PNG up to its end chunk lies inside the bytes. The decoder
// grows its buffer by a chunk's stated length before it reads the chunk, so a short file
// that claims a chunk of 2 GB would have it ask for 2 GB.
bool PngChunksPresent(std::span<const uint8_t> bytes) {
    static constexpr uint8_t End[] = {'I', 'E', 'N', 'D'};
    constexpr std::size_t Overhead = 12; // length, type and check value
    for (std::size_t at = 8; at + Overhead <= bytes.size();) {
        const uint32_t length = BigEndianAt(bytes, at);
        if (length > bytes.size() - at - Overhead) {
            return false;
        }
        if (std::equal(std::begin(End), std::end(End), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            return true;
        }
        at += Overhead + length;
    }
    return false;
}

struct PixelsFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

RgbPicture DecodePicture(std::span<const uint8_t> bytes, PictureFileFormat format, uint32_t largestSide) {
    if (!HasSignature(bytes, format) || bytes.size() > static_cast<std::size_t>(INT_MAX) ||
        (format == PictureFileFormat::Bmp && !BmpRowsPresent(bytes)) ||
        (format == PictureFileFormat::Png && !PngChunksPresent(bytes))) {
        return {};
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        static_cast<uint32_t>(width) > largestSide || static_cast<uint32_t>(height) > largestSide) {
        return {};
    }
    const std::unique_ptr<stbi_uc, PixelsFree> pixels(stbi_load_from_memory(data, length, &width, &height,
                                                                            &channels, RgbPicture::PixelBytes));
    if (!pixels) {
        return {};
    }
    RgbPicture picture(width, height);
    std::memcpy(picture.Bytes(), pixels.get(), picture.RowBytes() * static_cast<std::size_t>(height));
    return picture;
}

} // namespace Imaging
