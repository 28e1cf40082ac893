#pragma once
// Quarter and half turns of a 24-bit picture, in place: the QImage object stays, its
// size and pixels change. Any size works, an empty picture stays empty. A picture in
// another format is converted to Format_RGB888 first.
#include <QImage>

namespace Imaging {

// Result is H wide and W high; result (x, y) = source (y, H - 1 - x).
void RotateClockwise(QImage& image);
// Result (x, y) = source (W - 1 - x, H - 1 - y).
void RotateHalfTurn(QImage& image);
// Result is H wide and W high; result (x, y) = source (W - 1 - y, x).
void RotateAnticlockwise(QImage& image);
// The turn an island tile's rotation code asks for: 1 clockwise, 2 half, 3 anticlockwise;
// any other code leaves the picture as it is.
void TurnByRotationCode(QImage& image, int code);

} // namespace Imaging
