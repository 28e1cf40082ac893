#pragma once
// Pictures for the tile picture and map tests.
#include "../islandviews/islandviews_test_support.h"
#include "imaging/picture.h"
#include "islandmap/image_data_list.h"

#include <algorithm>

namespace MapTest {

using Imaging::MapPicture;
using Imaging::PixelRect;
using Imaging::RgbPicture;

// Every pixel differs from its neighbours, so a turn, a shift or a mirror shows.
inline RgbPicture Pattern(int width, int height, int seed) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y,
                             Imaging::Rgb32((x * 6 + seed) & 255, (y * 6 + 2 * seed) & 255, (x * y + 3 * seed) & 255));
        }
    }
    return picture;
}

inline RgbPicture Solid(uint32_t colour, int side = 42) {
    RgbPicture picture(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            picture.SetPixel(x, y, colour);
        }
    }
    return picture;
}

// The same pixels as map words.
inline MapPicture ToMap(const RgbPicture& picture) {
    MapPicture map(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            map.SetPixel(x, y, picture.Pixel(x, y));
        }
    }
    return map;
}

// The part of map inside rect, which lies inside it.
inline MapPicture CopyOf(const MapPicture& map, const PixelRect& rect) {
    MapPicture part(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        std::copy_n(map.Row(rect.top + y) + rect.left, rect.width, part.Row(y));
    }
    return part;
}

// The rectangle from (left, top) to (right, bottom), both corners inside it.
inline PixelRect Corners(int left, int top, int right, int bottom) {
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// Counts the pixels of picture inside rect that have colour.
inline int CountColour(const MapPicture& picture, const PixelRect& rect, uint32_t colour) {
    int n = 0;
    for (int y = rect.top; y < rect.Bottom(); ++y) {
        for (int x = rect.left; x < rect.Right(); ++x) {
            n += picture.Pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace MapTest
