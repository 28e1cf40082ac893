#pragma once
// The island map: a texture map (every tile its picture, turned by its rotation code),
// a fertility map or a height map (every tile a square of its value's colour), with the
// deposits and mining sites marked on the texture map. The window and the command line
// draw through this one class, so both give the same pixels.
//
// The map is side x side pixels; a cell is T = side / width pixels, row r of the layers
// runs across (left edge r x T) and column c down (top edge c x T). Any region of the map
// can be drawn on its own, so a window shows a map of 16,800 pixels a side by drawing
// only what is visible. Each distinct tile picture is turned and scaled once per cell
// size and kept, and cells are copied from these, row by row.
#include "islandmap/image_data_list.h"
#include "islandviews/texture_cells.h"
#include "texglobals/state.h"

#include "imaging/picture.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace IslandViews {

enum class MapKind { Texture, Fertility, Height };

// A cell of the layers: row r is the column of cells r x T pixels from the map's left edge.
struct CellPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

struct MapStyle {
    MapKind kind = MapKind::Texture;
    // Map words (Imaging::Rgb32).
    uint32_t depositColour = Imaging::Rgb32(255, 0, 0); // deposits: one tile
    uint32_t miningColour = Imaging::Rgb32(255, 0, 255); // mining sites: 2 x 3 or 3 x 2 tiles
    // The tile size the user chose; layer maps write each value into its cell above 12.
    int numberTileSize = 0;
    // Every cell whose texture group (tile / 256) is in highlightGroups gets a translucent
    // fill and an outline in highlightColour, over its picture or colour square and the
    // marks. The cell at currentCell, when set, also gets a ring around it, so the one
    // stepped to stands out.
    GroupSet highlightGroups;
    uint32_t highlightColour = Imaging::Rgb32(0, 255, 255);
    std::optional<CellPosition> currentCell;
};

struct MapGeometry {
    int side = 0;        // pixels a side
    int islandWidth = 0; // tiles a side
    int cellSize() const { return islandWidth > 0 ? side / islandWidth : 0; }
};

// The side of the map of an island of width tiles: width x tileSize, or 400 without an island.
int MapSide(int islandWidth, int tileSize);

// The share of the highlight colour in a highlighted cell's fill, out of 256.
constexpr int HighlightAlpha = 112;
// The width of a highlighted cell's outline at cell size cellSize.
int HighlightOutline(int cellSize);

// Layer maps write numbers into the cells when the chosen tile size is above this.
constexpr int NumbersAboveTileSize = 12;

class IslandMapRenderer {
  public:
    // Draws the part region of the map into target (at least region's size), whose pixel
    // (0, 0) becomes region's top left corner. Parts of region outside the map
    // are left as they are. A cell whose picture is not in pictures (its file was missing or
    // unreadable) stays white, as do cells outside the 401 x 401 layers.
    void DrawRegion(const TexGlobals::State& s, const ImageDataList& pictures, const MapGeometry& geometry,
                    const MapStyle& style, const Imaging::PixelRect& region, Imaging::MapView target);

    // The whole map as one picture.
    Imaging::MapPicture DrawMap(const TexGlobals::State& s, const ImageDataList& pictures, const MapGeometry& geometry,
                   const MapStyle& style);

    // Forgets the scaled pictures (they are rebuilt on demand).
    void ClearCache();

  private:
    // Makes the cache fit pictures and cell size t: cleared when either changed, extended
    // when the list grew.
    void PrepareCache(const ImageDataList& pictures, int t);
    // Turns and scales the picture of slot (position x 4 + rotation code) of the cached
    // list; nullptr when it cannot be made. BuildFor calls it for the cell loops.
    const uint32_t* BuildSlot(std::size_t slot);
    static const uint32_t* BuildFor(void* renderer, std::size_t slot);

    const ImageDataList* cacheList_ = nullptr;
    int cacheCellSize_ = 0;

  public:
    // One list position in one rotation: the position's tile ID (0x10000 for an entry
    // without a picture) and the first pixel of its turned and scaled picture, once built.
    struct Slot {
        const uint32_t* pixels = nullptr;
        uint32_t id = 0;
    };

  private:
    std::vector<Slot> slots_;    // position x 4 + rotation code
    std::vector<Imaging::MapPicture> scaled_; // the pictures slots_ points into (t x t)
};

// A mark rectangle in map pixels (left, top inclusive; right, bottom exclusive).
struct MarkRect {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};
// The deposit mark (one tile) and the mining-site mark (odd orientation 2 wide and 3 high,
// even 3 wide and 2 high) of a record at cell size cellSize. Positions are multiplied in
// single precision and cut toward zero; values beyond any map are held at +-2^30.
MarkRect DepositMark(const TexGlobals::MineRecord& record, int cellSize);
MarkRect MiningSiteMark(const TexGlobals::MineRecord& record, int cellSize);

} // namespace IslandViews
