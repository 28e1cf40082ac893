#include "island_map_renderer.h"

#include "imaging/image_turns.h"
#include "imaging/picture_scale.h"
#include "inselstuff/island_colours.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace IslandViews {

namespace {

using Imaging::PixelRect;

constexpr uint32_t White = 0xFFFFFFFFu;
constexpr int64_t MarkLimit = int64_t{1} << 30;

// Digits 0..9 of the numbers on layer maps, 5 x 7 pixels, one byte a row, bit 4 the
// left column. A font of our own gives the window and the command line the same
// pixels, and needs no font machinery where there is no window.
constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int GlyphAdvance = 6;
constexpr std::array<std::array<uint8_t, GlyphHeight>, 10> Digits = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
}};
// The text starts this many pixels right of and below the cell's top left corner.
constexpr int TextInset = 4;
// Cells narrower than this take the small digits: "255" in the large ones needs 21 pixels
// (inset 4, three digits of 6), in the small ones 12 (inset 1, three digits of 4 less the
// last gap), so every height is whole from the smallest cell that shows numbers, 13.
constexpr int LargeDigitsFromCell = 21;
constexpr int SmallGlyphWidth = 3;
constexpr int SmallGlyphHeight = 5;
constexpr int SmallGlyphAdvance = 4;
constexpr int SmallTextInset = 1;
// Digits 0..9, 3 x 5 pixels, one byte a row, bit 2 the left column.
constexpr std::array<std::array<uint8_t, SmallGlyphHeight>, 10> SmallDigits = {{
    {0x7, 0x5, 0x5, 0x5, 0x7}, // 0
    {0x2, 0x6, 0x2, 0x2, 0x7}, // 1
    {0x7, 0x1, 0x7, 0x4, 0x7}, // 2
    {0x7, 0x1, 0x3, 0x1, 0x7}, // 3
    {0x5, 0x5, 0x7, 0x1, 0x1}, // 4
    {0x7, 0x4, 0x7, 0x1, 0x7}, // 5
    {0x7, 0x4, 0x7, 0x5, 0x7}, // 6
    {0x7, 0x1, 0x1, 0x2, 0x2}, // 7
    {0x7, 0x5, 0x7, 0x5, 0x7}, // 8
    {0x7, 0x5, 0x7, 0x1, 0x7}, // 9
}};

uint32_t ToWord(const InselStuff::Rgb& c) {
    return Imaging::Rgb32(c.r, c.g, c.b);
}

// Writes map pixels into the target picture; only pixels inside clip (map coordinates,
// within the drawn region) are touched.
class Canvas {
  public:
    Canvas(Imaging::MapView target, const PixelRect& region)
        : target_(target), x0_(region.left), y0_(region.top) {}

    uint32_t* Row(int y, int x) const { return target_.Row(y - y0_) + (x - x0_); }

    // [left, right) x [top, bottom) cut to clip (empty when nothing of it is inside), so
    // the pixel loops never leave the image whatever a cell's coordinates.
    static PixelRect Cut(int64_t left, int64_t top, int64_t right, int64_t bottom, const PixelRect& clip) {
        const int64_t l = std::max<int64_t>(left, clip.left);
        const int64_t t = std::max<int64_t>(top, clip.top);
        const int64_t r = std::min<int64_t>(right, clip.Right());
        const int64_t b = std::min<int64_t>(bottom, clip.Bottom());
        if (l >= r || t >= b) {
            return PixelRect();
        }
        return PixelRect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                         static_cast<int>(b - t)};
    }

    // Fills [left, right) x [top, bottom), cut to clip.
    void Fill(int64_t left, int64_t top, int64_t right, int64_t bottom, const PixelRect& clip,
              uint32_t colour) const {
        const PixelRect area = Cut(left, top, right, bottom, clip);
        if (area.IsEmpty()) {
            return;
        }
        for (int y = area.top; y < area.Bottom(); ++y) {
            std::fill_n(Row(y, area.left), area.width, colour);
        }
    }

    // Mixes colour into [left, right) x [top, bottom), cut to clip, at alpha / 256.
    void Blend(int64_t left, int64_t top, int64_t right, int64_t bottom, const PixelRect& clip, uint32_t colour,
               int alpha) const {
        const PixelRect area = Cut(left, top, right, bottom, clip);
        if (area.IsEmpty()) {
            return;
        }
        // Both channel pairs (red and blue, then green) in one multiply each.
        const uint32_t keep = static_cast<uint32_t>(256 - alpha);
        const uint32_t addRb = (colour & 0xFF00FFu) * static_cast<uint32_t>(alpha);
        const uint32_t addG = (colour & 0x00FF00u) * static_cast<uint32_t>(alpha);
        for (int y = area.top; y < area.Bottom(); ++y) {
            uint32_t* p = Row(y, area.left);
            for (int x = 0; x < area.width; ++x, ++p) {
                const uint32_t v = *p;
                const uint32_t rb = (((v & 0xFF00FFu) * keep + addRb) >> 8) & 0xFF00FFu;
                const uint32_t g = (((v & 0x00FF00u) * keep + addG) >> 8) & 0x00FF00u;
                *p = 0xFF000000u | rb | g;
            }
        }
    }

    // Draws a frame of width w just inside [left, right) x [top, bottom), cut to clip.
    void Frame(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t w, const PixelRect& clip,
               uint32_t colour) const {
        Fill(left, top, right, top + w, clip, colour);
        Fill(left, bottom - w, right, bottom, clip, colour);
        Fill(left, top + w, left + w, bottom - w, clip, colour);
        Fill(right - w, top + w, right, bottom - w, clip, colour);
    }

  private:
    Imaging::MapView target_;
    int x0_;
    int y0_;
};

// Writes value in white with its top left corner at (x, y), cut to clip.
void DrawNumber(const Canvas& canvas, int value, int x, int y, int scale, const PixelRect& clip) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    for (int i = 0; i < length; ++i) {
        const auto& glyph = Digits[static_cast<std::size_t>(text[i] - '0')];
        const int gx = x + i * GlyphAdvance * scale;
        for (int row = 0; row < GlyphHeight; ++row) {
            for (int column = 0; column < GlyphWidth; ++column) {
                if ((glyph[static_cast<std::size_t>(row)] >> (GlyphWidth - 1 - column)) & 1) {
                    const int64_t px = gx + int64_t{column} * scale;
                    const int64_t py = y + int64_t{row} * scale;
                    canvas.Fill(px, py, px + scale, py + scale, clip, White);
                }
            }
        }
    }
}

// Writes value in the small digits, one pixel each, with its top left corner at (x, y).
void DrawSmallNumber(const Canvas& canvas, int value, int x, int y, const PixelRect& clip) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    for (int i = 0; i < length; ++i) {
        const auto& glyph = SmallDigits[static_cast<std::size_t>(text[i] - '0')];
        const int gx = x + i * SmallGlyphAdvance;
        for (int row = 0; row < SmallGlyphHeight; ++row) {
            for (int column = 0; column < SmallGlyphWidth; ++column) {
                if ((glyph[static_cast<std::size_t>(row)] >> (SmallGlyphWidth - 1 - column)) & 1) {
                    canvas.Fill(gx + column, y + row, gx + column + 1, y + row + 1, clip, White);
                }
            }
        }
    }
}

int64_t CutToPixels(float cellSize, float tiles) {
    const float product = cellSize * tiles;
    if (std::isnan(product)) {
        return -MarkLimit;
    }
    if (product >= static_cast<float>(MarkLimit)) {
        return MarkLimit;
    }
    if (product <= -static_cast<float>(MarkLimit)) {
        return -MarkLimit;
    }
    return static_cast<int64_t>(product); // truncates toward zero
}

constexpr uint32_t NoPicture = 0x10000; // no tile ID has this value

// What the cell loops need to find a cell's turned and scaled picture.
struct PictureTable {
    const IslandMapRenderer::Slot* entries;
    std::size_t count;
    const uint32_t* (*build)(void* context, std::size_t slot);
    void* context;

    const uint32_t* Find(uint16_t id, std::size_t position, uint8_t rotation) const {
        // Tile IDs up to 256 have no picture of their own; a cell whose file was missing
        // keeps a position that holds another tile's picture, or none.
        const std::size_t slot = position * 4 + (rotation & 3);
        if (id <= 256 || slot >= count || entries[slot].id != id) {
            return nullptr;
        }
        const uint32_t* picture = entries[slot].pixels;
        return picture != nullptr ? picture : build(context, slot);
    }
};

// Copies the pictures of the cells [rFrom, rTo) x [cFrom, cTo), each wholly inside the
// target, whose cell (rFrom, cFrom) starts at origin. T is the cell size when it is known
// at compile time (then a row is a few moves), 0 to take t.
template <int T>
void CopyWholeCells(const TexGlobals::IslandGrid& grid, const PictureTable& table, int rFrom, int rTo,
                    int cFrom, int cTo, uint32_t* origin, std::ptrdiff_t stride, int t) {
    const int side = T > 0 ? T : t;
    const std::ptrdiff_t cellDown = stride * side;
    // Row r of the layers is one column of cells on the map. Walking bands of cells down
    // the map keeps both the layer rows read and the map rows written in the first cache.
    constexpr int Band = 32;
    // The table's fields in locals: the map's stores could alias them otherwise.
    const PictureTable local = table;
    for (int cBand = cFrom; cBand < cTo; cBand += Band) {
        const int cEnd = std::min(cBand + Band, cTo);
        for (int r = rFrom; r < rTo; ++r) {
            const auto& textures = grid.TileTexture[r];
            const auto& positions = grid.TileImage[r];
            const auto& rotations = grid.TileRotation[r];
            uint32_t* cell =
                origin + static_cast<std::ptrdiff_t>(r - rFrom) * side + (cBand - cFrom) * cellDown;
            for (int c = cBand; c < cEnd; ++c, cell += cellDown) {
                const uint32_t* picture = local.Find(textures[c], positions[c], rotations[c]);
                uint32_t* row = cell;
                if (picture == nullptr) {
                    for (int y = 0; y < side; ++y, row += stride) {
                        std::fill_n(row, side, White);
                    }
                    continue;
                }
                for (int y = 0; y < side; ++y, row += stride, picture += side) {
                    std::memcpy(row, picture, static_cast<std::size_t>(side) * sizeof(uint32_t));
                }
            }
        }
    }
}
constexpr int LargestFixedCell = 48;
using WholeCellLoop = decltype(&CopyWholeCells<0>);
template <int... T>
constexpr std::array<WholeCellLoop, sizeof...(T)> WholeCellLoops(std::integer_sequence<int, T...>) {
    return {&CopyWholeCells<T>...};
}
// WholeCellLoopFor[t] for cells of t pixels up to LargestFixedCell; [0] for any size.
constexpr auto WholeCellLoopFor = WholeCellLoops(std::make_integer_sequence<int, LargestFixedCell + 1>{});

// The cells of the map that meet the drawn area, and the area itself (map pixels).
struct CellSpan {
    PixelRect area;
    int t = 0;     // cell size in pixels
    int cells = 0; // cells a side that the layers hold
    int rFirst = 0, rLast = 0, cFirst = 0, cLast = 0;
    int ax1 = 0, ay1 = 0; // one past the area's right and bottom edges
};

CellSpan SpanOf(const PixelRect& area, int t, int cells) {
    CellSpan span;
    span.area = area;
    span.t = t;
    span.cells = cells;
    span.ax1 = static_cast<int>(area.Right());
    span.ay1 = static_cast<int>(area.Bottom());
    span.rFirst = area.left / t;
    span.rLast = std::min(cells - 1, (span.ax1 - 1) / t);
    span.cFirst = area.top / t;
    span.cLast = std::min(cells - 1, (span.ay1 - 1) / t);
    return span;
}

// Copies the part of cell (r, c) that lies inside the area: its picture, or white.
void DrawCutCell(const TexGlobals::IslandGrid& grid, const PictureTable& table, const CellSpan& span,
                 const Canvas& canvas, int r, int c) {
    const int t = span.t;
    const uint32_t* picture =
        table.Find(grid.TileTexture[r][c], grid.TileImage[r][c], grid.TileRotation[r][c]);
    const int left = r * t;
    const int top = c * t;
    if (picture == nullptr) {
        canvas.Fill(left, top, left + t, top + t, span.area, White);
        return;
    }
    const int xFrom = std::max(left, span.area.left);
    const int yFrom = std::max(top, span.area.top);
    const int yTo = std::min(top + t, span.ay1);
    const auto length = static_cast<std::size_t>(std::min(left + t, span.ax1) - xFrom);
    const uint32_t* source = picture + (yFrom - top) * t + (xFrom - left);
    for (int y = yFrom; y < yTo; ++y, source += t) {
        std::memcpy(canvas.Row(y, xFrom), source, length * sizeof(uint32_t));
    }
}

// The texture map: cells wholly inside the area are copied whole; the cells cut by its
// edges row by row.
void DrawTextureCells(const TexGlobals::IslandGrid& grid, const PictureTable& table, const CellSpan& span,
                      const Canvas& canvas, std::ptrdiff_t stride) {
    const int t = span.t;
    const int rWholeFrom = (span.area.left + t - 1) / t;
    const int rWholeTo = std::max(rWholeFrom, std::min(span.cells, span.ax1 / t));
    const int cWholeFrom = (span.area.top + t - 1) / t;
    const int cWholeTo = std::max(cWholeFrom, std::min(span.cells, span.ay1 / t));
    if (rWholeFrom < rWholeTo && cWholeFrom < cWholeTo) {
        const WholeCellLoop loop = WholeCellLoopFor[static_cast<std::size_t>(t <= LargestFixedCell ? t : 0)];
        loop(grid, table, rWholeFrom, rWholeTo, cWholeFrom, cWholeTo,
             canvas.Row(cWholeFrom * t, rWholeFrom * t), stride, t);
    }
    const bool wholeRows = rWholeFrom < rWholeTo;
    for (int r = span.rFirst; r <= span.rLast; ++r) {
        if (wholeRows && r >= rWholeFrom && r < rWholeTo) {
            for (int c = span.cFirst; c < std::min(cWholeFrom, span.cLast + 1); ++c) {
                DrawCutCell(grid, table, span, canvas, r, c);
            }
            for (int c = std::max(cWholeTo, span.cFirst); c <= span.cLast; ++c) {
                DrawCutCell(grid, table, span, canvas, r, c);
            }
        } else {
            for (int c = span.cFirst; c <= span.cLast; ++c) {
                DrawCutCell(grid, table, span, canvas, r, c);
            }
        }
    }
}

// The deposits, then the mining sites over them. Mining sites are only marked on
// islands that have deposits.
void DrawMarks(const TexGlobals::State& s, const MapStyle& style, int t, const Canvas& canvas,
               const PixelRect& area) {
    if (s.DepositList.empty()) {
        return;
    }
    for (const auto& record : s.DepositList) {
        const MarkRect m = DepositMark(*record, t);
        canvas.Fill(m.left, m.top, m.right, m.bottom, area, style.depositColour);
    }
    for (const auto& record : s.MineList) {
        const MarkRect m = MiningSiteMark(*record, t);
        canvas.Fill(m.left, m.top, m.right, m.bottom, area, style.miningColour);
    }
}

// The fertility or height map: every cell a square of its value's colour, with the value
// written into it when the chosen tile size is large enough.
void DrawLayerCells(const TexGlobals::IslandGrid& grid, const MapStyle& style, const CellSpan& span,
                    const Canvas& canvas) {
    const InselStuff::IslandColours& colours = InselStuff::IslandColourTables();
    const bool fertility = style.kind == MapKind::Fertility;
    const bool numbers = style.numberTileSize > NumbersAboveTileSize;
    const int t = span.t;
    const int scale = t >= 38 ? 2 : 1; // "255" fits a cell of 38 pixels at double size
    for (int r = span.rFirst; r <= span.rLast; ++r) {
        const int left = r * t;
        for (int c = span.cFirst; c <= span.cLast; ++c) {
            const int top = c * t;
            const int value = fertility ? std::min<int>(grid.TileFertility[r][c], 10) : grid.TileHeight[r][c];
            const uint32_t colour = ToWord(fertility ? colours.FertilityColours[static_cast<std::size_t>(value)]
                                                 : colours.HeightColours[static_cast<std::size_t>(value)]);
            canvas.Fill(left, top, left + t, top + t, span.area, colour);
            if (numbers) {
                // Drawn in order, a number running past its cell is covered by the cells to
                // its right and below; cutting it to its cell gives that picture for any region.
                const PixelRect cell = PixelRect{left, top, t, t}.Intersected(span.area);
                if (t < LargeDigitsFromCell) {
                    DrawSmallNumber(canvas, value, left + SmallTextInset, top + SmallTextInset, cell);
                } else {
                    DrawNumber(canvas, value, left + TextInset, top + TextInset, scale, cell);
                }
            }
        }
    }
}

// Marks the cells of the highlighted groups that meet the area: a translucent fill inside
// an outline. The current cell gets a ring one outline outside it as well.
void DrawHighlight(const TexGlobals::IslandGrid& grid, const MapStyle& style, const CellSpan& span,
                   const Canvas& canvas) {
    const int t = span.t;
    const int w = HighlightOutline(t);
    const uint32_t colour = style.highlightColour;
    if (style.highlightGroups.any()) {
        for (int r = span.rFirst; r <= span.rLast; ++r) {
            const auto& textures = grid.TileTexture[static_cast<std::size_t>(r)];
            const int left = r * t;
            for (int c = span.cFirst; c <= span.cLast; ++c) {
                if (!style.highlightGroups.test(textures[static_cast<std::size_t>(c)] >> 8)) {
                    continue;
                }
                const int top = c * t;
                canvas.Blend(left + w, top + w, left + t - w, top + t - w, span.area, colour, HighlightAlpha);
                canvas.Frame(left, top, left + t, top + t, w, span.area, colour);
            }
        }
    }
    if (style.currentCell && style.currentCell->row >= 0 && style.currentCell->column >= 0 &&
        style.currentCell->row < span.cells && style.currentCell->column < span.cells) {
        const int64_t left = int64_t{style.currentCell->row} * t;
        const int64_t top = int64_t{style.currentCell->column} * t;
        // A ring two outlines wide, one outline away from the cell, in the colour and black.
        const int64_t ring = std::max(2, w);
        canvas.Frame(left - w - 2 * ring, top - w - 2 * ring, left + t + w + 2 * ring, top + t + w + 2 * ring,
                     ring, span.area, Imaging::Rgb32(0, 0, 0));
        canvas.Frame(left - w - ring, top - w - ring, left + t + w + ring, top + t + w + ring, ring,
                     span.area, colour);
    }
}

} // namespace

int HighlightOutline(int cellSize) {
    return cellSize >= 16 ? 2 : 1;
}

int MapSide(int islandWidth, int tileSize) {
    return islandWidth > 0 ? islandWidth * tileSize : 400;
}

MarkRect DepositMark(const TexGlobals::MineRecord& record, int cellSize) {
    const auto t = static_cast<float>(cellSize);
    const int64_t left = CutToPixels(t, record.Across);
    const int64_t top = CutToPixels(t, record.Down);
    return {left, top, left + cellSize, top + cellSize};
}

MarkRect MiningSiteMark(const TexGlobals::MineRecord& record, int cellSize) {
    const auto t = static_cast<float>(cellSize);
    const int64_t left = CutToPixels(t, record.Across);
    const int64_t top = CutToPixels(t, record.Down);
    const bool odd = (record.Orientation & 1) != 0;
    return {left, top, left + int64_t{cellSize} * (odd ? 2 : 3), top + int64_t{cellSize} * (odd ? 3 : 2)};
}

void IslandMapRenderer::ClearCache() {
    cacheList_ = nullptr;
    cacheCellSize_ = 0;
    slots_.clear();
    scaled_.clear();
}

void IslandMapRenderer::PrepareCache(const ImageDataList& pictures, int t) {
    if (cacheList_ != &pictures || cacheCellSize_ != t || slots_.size() > 4 * pictures.size()) {
        ClearCache();
        cacheList_ = &pictures;
        cacheCellSize_ = t;
    }
    for (std::size_t position = slots_.size() / 4; position < pictures.size(); ++position) {
        const TImageData* data = pictures.At(static_cast<int64_t>(position));
        const uint32_t id = data->Image.IsNull() ? NoPicture : data->ID;
        slots_.insert(slots_.end(), 4, Slot{nullptr, id});
    }
    scaled_.resize(slots_.size());
}

const uint32_t* IslandMapRenderer::BuildFor(void* renderer, std::size_t slot) {
    return static_cast<IslandMapRenderer*>(renderer)->BuildSlot(slot);
}

const uint32_t* IslandMapRenderer::BuildSlot(std::size_t slot) {
    const TImageData* data = cacheList_->At(static_cast<int64_t>(slot / 4));
    // Turn first, then scale, as each cell's picture is meant to be drawn.
    Imaging::RgbPicture work = data->Image;
    Imaging::TurnByRotationCode(work, static_cast<int>(slot % 4));
    const int t = cacheCellSize_;
    const Imaging::RgbPicture scaled = Imaging::ScalePicture(work, t, t);
    if (scaled.Width() != t || scaled.Height() != t) {
        return nullptr;
    }
    // The map's rows are packed, so the picture is t x t words in a row.
    Imaging::MapPicture cell(t, t);
    for (int y = 0; y < t; ++y) {
        const uint8_t* source = scaled.Row(y);
        uint32_t* out = cell.Row(y);
        for (int x = 0; x < t; ++x, source += Imaging::RgbPicture::PixelBytes) {
            out[x] = Imaging::Rgb32(source[0], source[1], source[2]);
        }
    }
    scaled_[slot] = std::move(cell);
    slots_[slot].pixels = scaled_[slot].Pixels();
    return slots_[slot].pixels;
}

void IslandMapRenderer::DrawRegion(const TexGlobals::State& s, const ImageDataList& pictures,
                                   const MapGeometry& geometry, const MapStyle& style,
                                   const Imaging::PixelRect& region, Imaging::MapView target) {
    const PixelRect area = region.Intersected(PixelRect{0, 0, geometry.side, geometry.side});
    if (area.IsEmpty() || target.IsNull() || target.width < region.width || target.height < region.height) {
        return;
    }
    const Canvas canvas(target, region);
    const int t = geometry.cellSize();
    // Cells that meet the area; cells outside the layers have nothing to show. Each cell
    // writes all its pixels, so only the part of the map beyond the cells is filled white.
    const int cells = t > 0 ? std::min(geometry.islandWidth, TexGlobals::IslandGridSize) : 0;
    const int64_t cellsEnd = int64_t{cells} * t;
    canvas.Fill(cellsEnd, 0, geometry.side, geometry.side, area, White);
    canvas.Fill(0, cellsEnd, cellsEnd, geometry.side, area, White);
    if (cells <= 0) {
        return;
    }
    const CellSpan span = SpanOf(area, t, cells);
    const TexGlobals::IslandGrid& grid = *s.IslandGrid;
    if (style.kind == MapKind::Texture) {
        PrepareCache(pictures, t);
        const PictureTable table{slots_.data(), slots_.size(), &BuildFor, this};
        DrawTextureCells(grid, table, span, canvas, target.stride);
        DrawMarks(s, style, t, canvas, area);
    } else {
        DrawLayerCells(grid, style, span, canvas);
    }
    DrawHighlight(grid, style, span, canvas);
}

Imaging::MapPicture IslandMapRenderer::DrawMap(const TexGlobals::State& s, const ImageDataList& pictures,
                                               const MapGeometry& geometry, const MapStyle& style) {
    Imaging::MapPicture map(geometry.side, geometry.side);
    if (map.IsNull()) {
        return map;
    }
    const PixelRect whole{0, 0, geometry.side, geometry.side};
    DrawRegion(s, pictures, geometry, style, whole, map.View());
    return map;
}

} // namespace IslandViews
