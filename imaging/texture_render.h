#pragma once
// Draws a texture's 256 x 256 palette indices through a palette's display colours
// (red in the low byte) into 24-bit pictures: the whole texture and its four quarters.
// The first 256 bytes of the pixel block are the bottom row of the picture.
#include "imaging/image_turns.h"
#include "texglobals/texture_pixels.h"

#include <array>
#include <cstdint>

namespace Imaging {

using PixelBlock = TexGlobals::PixelBlock;
// The pixels as a texture record holds them (TexturePixels converts to it) or any block.
using PixelView = TexGlobals::PixelView;
using ColourTable = std::array<uint32_t, 256>;

// Every picture is RGB: full is 256 x 256, the quarters 128 x 128
// (tl = x 0..127, y 0..127 of full; tr = x 128..255; bl and br the lower half).
struct TexturePictures {
    RgbPicture full, tl, tr, bl, br;
};

TexturePictures RenderTexturePictures(PixelView pixels, const ColourTable& displayColours);

// Entry i is the grey (i, i, i) with a fourth byte of 0; used when a texture's
// palette is missing. Grey is the same in both byte orders.
const ColourTable& GreyDisplayColours();
const ColourTable& GreyRawColours();

} // namespace Imaging
