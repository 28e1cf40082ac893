#pragma once
// One loaded tile picture: the tile ID it belongs to (rotation bits cleared) and the
// picture read from its tile file. One picture serves all four rotations.
#include "imaging/picture.h"

#include <cstdint>

struct TImageData {
    uint16_t ID = 0;
    Imaging::RgbPicture Image;
};
