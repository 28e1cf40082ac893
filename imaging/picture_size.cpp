#include "picture_size.h"

#include "picture_reader.h"

#include <cstdlib>

namespace Imaging {

namespace {

int64_t LittleEndian(std::span<const uint8_t> bytes, std::size_t at, std::size_t count) {
    uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= uint64_t{bytes[at + i]} << (8 * i);
    }
    return static_cast<int64_t>(value);
}

} // namespace

std::optional<PictureSize> DecodedPictureSize(std::span<const uint8_t> bytes) {
    // A bitmap's size is its header's, so a file cut short still reaches the header check,
    // which says what is missing; the height is negative for rows stored top down.
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        const int64_t headerSize = LittleEndian(bytes, 14, 4);
        if (headerSize == 12) {
            return PictureSize{static_cast<int>(LittleEndian(bytes, 18, 2)),
                               static_cast<int>(LittleEndian(bytes, 20, 2))};
        }
        if (headerSize >= 40) {
            const auto width = static_cast<int32_t>(LittleEndian(bytes, 18, 4));
            const auto height = static_cast<int32_t>(LittleEndian(bytes, 22, 4));
            if (width > 0 && height != 0 && height != INT32_MIN) {
                return PictureSize{width, std::abs(height)};
            }
        }
        return std::nullopt;
    }
    // Anything else only as the picture reader decodes it; a side beyond any texture's is
    // refused before a pixel is decoded.
    constexpr uint32_t LargestSide = 1u << 14;
    const RgbPicture picture = DecodePicture(bytes, PictureFileFormat::Bmp, LargestSide);
    if (picture.IsNull()) {
        return std::nullopt;
    }
    return PictureSize{picture.Width(), picture.Height()};
}

} // namespace Imaging
