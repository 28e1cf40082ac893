#pragma once
// The size of a picture file's picture, for the import's check that a BMP is of a
// texture's size before its header is looked at.
#include <cstdint>
#include <optional>
#include <span>

namespace Imaging {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size of the picture the bytes hold: a bitmap's as its header gives it (the rows
// themselves are the header check's to judge), anything else as the picture reader
// decodes it; nothing when there is no size to be had.
std::optional<PictureSize> DecodedPictureSize(std::span<const uint8_t> bytes);

} // namespace Imaging
