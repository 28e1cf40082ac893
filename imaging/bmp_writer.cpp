/*
 * Turns an RGB picture into the bytes of an uncompressed 24-bit BMP, headers and pixels in one
 * buffer, and can write that buffer to a file. Encoding is complete before anything is handed to
 * the file writer.
 */
#include "bmp_writer.h"

#include "platform/output_file.h"

namespace Imaging {

namespace {

constexpr std::size_t HeaderSize = 54;
constexpr uint32_t PixelsPerMetre = 2835; // 72 dots per inch

void PutWordAt(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Shifting out the lowest byte first gives the little-endian order BMP needs, whatever the host's
// own order.
void PutDWordAt(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) {
        out[at + k] = static_cast<uint8_t>((v >> (8 * k)) & 0xFF);
    }
}

} // namespace

std::vector<uint8_t> EncodeBmp24(const RgbPicture& image) {
    const auto width = static_cast<std::size_t>(image.Width());
    const auto height = static_cast<std::size_t>(image.Height());
    // BMP rows are padded to a multiple of 4 bytes: 6 pixels take 18 bytes and are stored in 20.
    const std::size_t rowBytes = (width * 3 + 3) & ~std::size_t{3};
    const std::size_t imageSize = rowBytes * height;

    // The zero fill supplies the row padding and the header fields not set below, among them
    // compression 0, meaning uncompressed.
    std::vector<uint8_t> out(HeaderSize + imageSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutDWordAt(out, 2, static_cast<uint32_t>(out.size()));
    PutDWordAt(out, 10, HeaderSize);
    PutDWordAt(out, 14, 40);
    PutDWordAt(out, 18, static_cast<uint32_t>(width));
    PutDWordAt(out, 22, static_cast<uint32_t>(height)); // positive: rows stored bottom-up
    PutWordAt(out, 26, 1);
    PutWordAt(out, 28, 24);
    PutDWordAt(out, 34, static_cast<uint32_t>(imageSize));
    PutDWordAt(out, 38, PixelsPerMetre);
    PutDWordAt(out, 42, PixelsPerMetre);

    for (std::size_t y = 0; y < height; ++y) {
        const uint8_t* source = image.Row(static_cast<int>(y));
        // The top row goes last: with 5 rows, y = 0 lands 4 rows past the header.
        uint8_t* row = out.data() + HeaderSize + (height - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            // The picture holds red first, BMP blue first, so the outer two bytes swap.
            row[3 * x] = source[3 * x + 2];
            row[3 * x + 1] = source[3 * x + 1];
            row[3 * x + 2] = source[3 * x];
        }
    }
    return out;
}

void WriteBmp24File(const std::filesystem::path& fileName, const RgbPicture& picture) {
    const std::vector<uint8_t> bytes = EncodeBmp24(picture);
    Platform::WriteFileWhole(fileName, bytes.data(), bytes.size());
}

} // namespace Imaging
