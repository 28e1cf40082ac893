#pragma once
// Reading pictures that are shown or drawn as they are (the map's tile files): BMP and
// PNG files of any depth and colour type the decoder takes, as RGB pictures. An alpha
// channel is dropped, grey is spread to the three channels, 16-bit channels keep their
// upper byte.
#include "imaging/export_file_names.h"
#include "imaging/picture.h"

#include <cstdint>
#include <span>

namespace Imaging {

// The picture the bytes hold, read as format says: a file of the other kind (or of none)
// is refused, whatever decoders there are, so a name's extension decides which decoder
// sees the bytes. A null picture when the bytes are refused or cannot be read, or when a
// side is above largestSide. The side is looked at before any pixel is decoded, and a PNG
// whose chunks run past the bytes given is refused before it is decoded, so no more
// memory than such a picture's and the bytes' own is ever asked for.
RgbPicture DecodePicture(std::span<const uint8_t> bytes, PictureFileFormat format, uint32_t largestSide);

} // namespace Imaging
