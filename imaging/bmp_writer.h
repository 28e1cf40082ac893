#pragma once
// An uncompressed 24-bit BMP writer of our own: the whole file is assembled in one
// memory block (rows bottom-up, blue-green-red, each row padded to 4 bytes) and
// written through Platform::WriteFileWhole.
#include "imaging/picture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Imaging {

// A null picture gives a valid 0 x 0 file.
std::vector<uint8_t> EncodeBmp24(const RgbPicture& picture);

// Throws Platform::IoError naming fileName when it cannot be written.
void WriteBmp24File(const std::filesystem::path& fileName, const RgbPicture& picture);

} // namespace Imaging
