#pragma once
// Pictures for the tile picture and map tests.
#include "../islandviews/islandviews_test_support.h"
#include "islandmap/image_data_list.h"

#include <QImage>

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
