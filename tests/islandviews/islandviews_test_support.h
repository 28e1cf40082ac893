#pragma once
// Pictures and island states for the tile picture and map tests.
#include "islandviews/image_data_list.h"
#include "texglobals/state.h"

#include <QImage>

#include <memory>

namespace MapTest {

// Every pixel differs from its neighbours, so a turn, a shift or a mirror shows.
inline QImage Pattern(int width, int height, int seed) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y,
                             qRgb((x * 6 + seed) & 255, (y * 6 + 2 * seed) & 255, (x * y + 3 * seed) & 255));
        }
    }
    return picture;
}

inline QImage Solid(QRgb colour, int side = 42) {
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A state on the heap (the layers are large) with every layer cleared.
inline std::unique_ptr<TexGlobals::State> NewState() {
    return std::make_unique<TexGlobals::State>();
}

// Puts tile id (rotation code rotation) with its picture at list position position into cell [r][c].
inline void SetTile(TexGlobals::State& s, int r, int c, uint16_t id, int position, int rotation = 0) {
    s.IslandGrid->TileTexture[r][c] = id;
    s.IslandGrid->TileImage[r][c] = static_cast<uint16_t>(position);
    s.IslandGrid->TileRotation[r][c] = static_cast<uint8_t>(rotation);
}

inline void AddMine(std::vector<std::unique_ptr<TexGlobals::MineRecord>>& list, float across, float down,
                    uint8_t orientation = 0) {
    auto record = TexGlobals::NewMineRecord();
    record->Across = across;
    record->Down = down;
    record->Orientation = orientation;
    list.push_back(std::move(record));
}

// Counts the pixels of picture inside rect that have colour.
inline int CountColour(const QImage& picture, const QRect& rect, QRgb colour) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            n += (picture.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u) ? 1 : 0;
        }
    }
    return n;
}

} // namespace MapTest
