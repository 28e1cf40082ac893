#pragma once
// Scaling an RGB picture to any size, smoothly, each side on its own: a side that shrinks
// gives each result pixel the mean of the source pixels it covers (weighted by how much
// of each it covers); a side that grows blends the two nearest source pixels (the edge
// pixels repeat beyond the border).
// The pixels depend on the source and the size alone, not on any toolkit.
#include "imaging/picture.h"

namespace Imaging {

// A copy when the size is the picture's own; a null picture for a null source or a side
// that is not positive.
RgbPicture ScalePicture(const RgbPicture& source, int width, int height);

} // namespace Imaging
