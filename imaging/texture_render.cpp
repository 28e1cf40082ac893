#include "texture_render.h"

#include "colour_bytes.h"

#include <cstring>

namespace Imaging {

namespace {

constexpr int BlockSide = 256;
constexpr int QuarterSide = 128;

// Picture (x, y) shows the byte at block row firstRow - y, column firstColumn + x.
void Fill(RgbPicture& picture, PixelView pixels, const RgbTable& rgb, int firstRow,
          int firstColumn) {
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* source = pixels.data() + (firstRow - y) * BlockSide + firstColumn;
        uint8_t* out = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            std::memcpy(out + 3 * x, rgb.data() + 3 * source[x], 3);
        }
    }
}

ColourTable MakeGrey() {
    ColourTable grey{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The same value goes into the three low bytes: 200 gives 0x00C8C8C8.
        grey[i] = i | (i << 8) | (i << 16);
    }
    return grey;
}

} // namespace

TexturePictures RenderTexturePictures(PixelView pixels, const ColourTable& displayColours) {
    const auto rgb = RgbBytes(displayColours);
    TexturePictures pictures{RgbPicture(BlockSide, BlockSide), RgbPicture(QuarterSide, QuarterSide),
                             RgbPicture(QuarterSide, QuarterSide), RgbPicture(QuarterSide, QuarterSide),
                             RgbPicture(QuarterSide, QuarterSide)};
    // Picture row y shows block row 255 - y, so the block's first row is the bottom one.
    Fill(pictures.full, pixels, rgb, 255, 0);
    Fill(pictures.tl, pixels, rgb, 255, 0);
    Fill(pictures.tr, pixels, rgb, 255, 128);
    Fill(pictures.bl, pixels, rgb, 127, 0);
    Fill(pictures.br, pixels, rgb, 127, 128);
    return pictures;
}

const ColourTable& GreyDisplayColours() {
    static const ColourTable grey = MakeGrey();
    return grey;
}

const ColourTable& GreyRawColours() {
    static const ColourTable grey = MakeGrey();
    return grey;
}

} // namespace Imaging
