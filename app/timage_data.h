#pragma once
// One loaded tile picture: the tile ID (rotation bits cleared) and its picture.
#include <QImage>
#include <cstdint>

struct TImageData {
    uint16_t ID = 0;
    QImage Image;
};
