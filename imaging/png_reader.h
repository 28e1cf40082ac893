#pragma once
// A PNG decoder over libspng for pictures shown or drawn as they are (the map's tile
// files): any colour type and depth the library reads, as a 32-bit RGB picture.
#include <QImage>

#include <cstdint>
#include <span>

namespace Imaging {

// A null picture when the bytes are no PNG the library can read, or when a side is above
// largestSide; only the bytes given are read, and no more memory than the picture's
// is ever asked for.
QImage DecodePngPicture(std::span<const uint8_t> bytes, uint32_t largestSide);

} // namespace Imaging
