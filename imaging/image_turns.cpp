/*
 * Turns a picture by filling a second one and moving it over the first. Each rotation hands Turn a
 * mapping from a result pixel back to its source pixel, so every result pixel is written exactly
 * once and none is left black.
 */
#include "image_turns.h"

#include <cstring>

namespace Imaging {

namespace {

constexpr int PixelBytes = 3;

// Turns source into a new picture of the given size; sourceOf maps a result pixel
// (x, y) to the source pixel it copies.
template <typename SourceOf>
void Turn(RgbPicture& image, int resultWidth, int resultHeight, SourceOf sourceOf) {
    if (image.IsNull()) {
        return;
    }
    RgbPicture result(resultWidth, resultHeight);
    const RgbPicture& source = image;
    for (int y = 0; y < resultHeight; ++y) {
        uint8_t* out = result.Row(y);
        for (int x = 0; x < resultWidth; ++x) {
            const auto [sx, sy] = sourceOf(x, y);
            std::memcpy(out + x * PixelBytes, source.Row(sy) + sx * PixelBytes, PixelBytes);
        }
    }
    // Replaced only after the last read, since source is a reference to this same picture.
    image = std::move(result);
}

struct Point {
    int x;
    int y;
};

} // namespace

void RotateClockwise(RgbPicture& image) {
    const int w = image.Width();
    const int h = image.Height();
    // The sides swap. With w = 3 and h = 2, result (0, 0) comes from source (0, 1), the bottom
    // left corner.
    Turn(image, h, w, [h](int x, int y) { return Point{y, h - 1 - x}; });
}

void RotateHalfTurn(RgbPicture& image) {
    const int w = image.Width();
    const int h = image.Height();
    Turn(image, w, h, [w, h](int x, int y) { return Point{w - 1 - x, h - 1 - y}; });
}

void RotateAnticlockwise(RgbPicture& image) {
    const int w = image.Width();
    const int h = image.Height();
    // With w = 3 and h = 2, result (0, 0) comes from source (2, 0), the top right corner.
    Turn(image, h, w, [w](int x, int y) { return Point{w - 1 - y, x}; });
}

void TurnByRotationCode(RgbPicture& image, int code) {
    switch (code) {
    case 1:
        RotateClockwise(image);
        break;
    case 2:
        RotateHalfTurn(image);
        break;
    case 3:
        RotateAnticlockwise(image);
        break;
    default:
        break;
    }
}

} // namespace Imaging
