/*
 * Cuts a texture into 36 tiles by combining nine rectangles with four quarters. The list is built
 * once and shared, and its order ties labels, quarters and rectangles together by index.
 * RenderTile skips the quarter pictures: OriginOf turns a cut into a starting place in the pixel
 * block, and the quarter turn comes from walking that block by columns.
 */
#include "tile_cuts.h"

#include "colour_bytes.h"

#include <cstring>

namespace Imaging {

namespace {

// The same nine rectangles in every quarter; only the labels differ.
constexpr std::array<std::array<int, 4>, 9> Rectangles{{
    {0, 86, 42, 128},
    {0, 43, 42, 85},
    {0, 0, 42, 42},
    {43, 86, 85, 128},
    {43, 43, 85, 85},
    {43, 0, 85, 42},
    {86, 86, 128, 128},
    {86, 43, 128, 85},
    {86, 0, 128, 42},
}};

constexpr std::array<Quarter, 4> QuarterOrder{Quarter::BottomLeft, Quarter::BottomRight, Quarter::TopLeft,
                                              Quarter::TopRight};

// Rows follow QuarterOrder and columns follow Rectangles, so reordering one table means reordering
// the others. Counted over the whole texture from the bottom left, a label is 0x20 times the
// tile's column plus 4 times its row: B4 is column 5, row 5.
constexpr std::array<std::array<const char*, 9>, 4> Labels{{
    {"00", "04", "08", "20", "24", "28", "40", "44", "48"},
    {"60", "64", "68", "80", "84", "88", "A0", "A4", "A8"},
    {"0C", "10", "14", "2C", "30", "34", "4C", "50", "54"},
    {"6C", "70", "74", "8C", "90", "94", "AC", "B0", "B4"},
}};

std::array<TileCut, TileCount> MakeCuts() {
    std::array<TileCut, TileCount> cuts{};
    for (std::size_t q = 0; q < QuarterOrder.size(); ++q) {
        for (std::size_t r = 0; r < Rectangles.size(); ++r) {
            const auto& rect = Rectangles[r];
            cuts[q * 9 + r] = TileCut{Labels[q][r], QuarterOrder[q], rect[0], rect[1], rect[2], rect[3]};
        }
    }
    return cuts;
}

bool IsTop(Quarter q) { return q == Quarter::TopLeft || q == Quarter::TopRight; }
bool IsRight(Quarter q) { return q == Quarter::TopRight || q == Quarter::BottomRight; }

} // namespace

const std::array<TileCut, TileCount>& TileCuts() {
    static const std::array<TileCut, TileCount> cuts = MakeCuts();
    return cuts;
}

const RgbPicture& QuarterPicture(const TexturePictures& pictures, Quarter quarter) {
    switch (quarter) {
    case Quarter::TopLeft:
        return pictures.tl;
    case Quarter::TopRight:
        return pictures.tr;
    case Quarter::BottomLeft:
        return pictures.bl;
    case Quarter::BottomRight:
        break;
    }
    return pictures.br;
}

TileOrigin OriginOf(const TileCut& cut) {
    // Quarter row qy shows block row (top quarters 255, bottom ones 127) - qy; the
    // clockwise turn puts the rectangle's bottom row in the tile's first column.
    const int quarterTopRow = IsTop(cut.quarter) ? 255 : 127;
    const int quarterFirstColumn = IsRight(cut.quarter) ? 128 : 0;
    // bottom is exclusive, hence the + 1. The last cut (top right, left 86, bottom 42) starts at
    // row 255 - 42 + 1 = 214 and column 128 + 86 = 214.
    return TileOrigin{quarterTopRow - cut.bottom + 1, quarterFirstColumn + cut.left};
}

RgbPicture RenderTile(PixelView pixels, const ColourTable& displayColours, const TileCut& cut) {
    const RgbTable rgb = RgbBytes(displayColours);
    const TileOrigin origin = OriginOf(cut);
    const int width = cut.bottom - cut.top;
    const int height = cut.right - cut.left;
    RgbPicture tile(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = tile.Row(y);
        // A step down the tile moves one block column right, and a step along x moves one block
        // row on, 256 bytes. For the last cut, x = y = 41 reaches row 255, column 255, so pixels
        // must hold the full 65,536 bytes.
        const uint8_t* column = pixels.data() + origin.firstRow * 256 + origin.firstColumn + y;
        for (int x = 0; x < width; ++x) {
            std::memcpy(out + 3 * x, rgb.data() + 3 * column[x * 256], 3);
        }
    }
    return tile;
}

} // namespace Imaging
