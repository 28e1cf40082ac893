#include "picture_scale.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

namespace Imaging {

namespace {

// Shrinking averages the source area a result pixel covers; enlarging blends the two
// nearest source pixels, so no blocks appear.
stbir_filter FilterFor(int from, int to) {
    return to < from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
}

} // namespace

RgbPicture ScalePicture(const RgbPicture& source, int width, int height) {
    if (source.IsNull() || width <= 0 || height <= 0) {
        return {};
    }
    if (width == source.Width() && height == source.Height()) {
        return source;
    }
    RgbPicture result(width, height);
    // The stored values are mixed as they are, as the window has always shown them, not
    // after a conversion out of sRGB.
    const int done = stbir_resize(source.Bytes(), source.Width(), source.Height(), static_cast<int>(source.RowBytes()),
                                  result.Bytes(), width, height, static_cast<int>(result.RowBytes()), STBIR_TYPE_UINT8,
                                  RgbPicture::PixelBytes, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                  STBIR_EDGE_CLAMP, FilterFor(source.Width(), width),
                                  FilterFor(source.Height(), height), STBIR_COLORSPACE_LINEAR, nullptr);
    return done != 0 ? result : RgbPicture();
}

} // namespace Imaging
