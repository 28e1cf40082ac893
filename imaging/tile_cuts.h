#pragma once
// The 36 tiles of 42 x 42 pixels that a texture is cut into. Each tile is a rectangle
// of one quarter picture, turned a quarter turn clockwise; RenderTile computes the
// same pixels straight from the pixel block.
#include "imaging/texture_render.h"

#include <array>

namespace Imaging {

enum class Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

// A rectangle of a quarter picture (left, top inclusive; right, bottom exclusive)
// and the two hexadecimal digits that name the tile's file.
struct TileCut {
    const char* label;
    Quarter quarter;
    int left, top, right, bottom;
};

constexpr int TileSide = 42;
constexpr int TileCount = 36;

// In writing order: the nine tiles of the bottom-left quarter, then bottom-right,
// top-left and top-right.
const std::array<TileCut, TileCount>& TileCuts();

// The quarter picture of a rendering that a cut refers to.
const RgbPicture& QuarterPicture(const TexturePictures& pictures, Quarter quarter);

// First block row and column that a tile shows: tile pixel (x, y) is the byte at
// block row firstRow + x and column firstColumn + y.
struct TileOrigin {
    int firstRow;
    int firstColumn;
};
TileOrigin OriginOf(const TileCut& cut);

// The tile as an RGB picture (its rectangle's height wide, width high).
RgbPicture RenderTile(PixelView pixels, const ColourTable& displayColours, const TileCut& cut);

} // namespace Imaging
