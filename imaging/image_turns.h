#pragma once
// Quarter and half turns of an RGB picture, in place: the object stays, its size and
// pixels change. Any size works, a null picture stays null.
#include "imaging/picture.h"

namespace Imaging {

// Result is H wide and W high; result (x, y) = source (y, H - 1 - x).
void RotateClockwise(RgbPicture& image);
// Result (x, y) = source (W - 1 - x, H - 1 - y).
void RotateHalfTurn(RgbPicture& image);
// Result is H wide and W high; result (x, y) = source (W - 1 - y, x).
void RotateAnticlockwise(RgbPicture& image);
// The turn an island tile's rotation code asks for: 1 clockwise, 2 half, 3 anticlockwise;
// any other code leaves the picture as it is.
void TurnByRotationCode(RgbPicture& image, int code);

} // namespace Imaging
