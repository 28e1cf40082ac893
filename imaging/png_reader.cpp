/*
 * Decodes a PNG held in memory in stages: limits and input, header, allocation, then pixels
 * through a packed buffer into the QImage. A failure at any stage gives a null picture.
 */
#include "png_reader.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Imaging {

QImage DecodePngPicture(std::span<const uint8_t> bytes, uint32_t largestSide) {
    struct ContextFree {
        void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
    };
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    // The limits are set before the header is read, so a side above largestSide fails there, ahead
    // of the pixel buffers being allocated.
    if (!ctx || spng_set_image_limits(ctx.get(), largestSide, largestSide) != 0 ||
        spng_set_chunk_limits(ctx.get(), 1 << 20, 4 << 20) != 0 ||
        spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) {
        return {};
    }
    spng_ihdr ihdr{};
    std::size_t size = 0;
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size) != 0) {
        return {};
    }
    QImage picture(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), QImage::Format_RGB888);
    if (picture.isNull() || static_cast<std::size_t>(picture.bytesPerLine()) * ihdr.height < size) {
        return {};
    }
    std::vector<uint8_t> rgb(size);
    if (spng_decode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0) != 0) {
        return {};
    }
    // QImage starts rows on 4-byte boundaries while the decoder packs them: at width 5 a row is 15
    // bytes here but 16 there, so rows are copied singly.
    const std::size_t rowBytes = std::size_t{ihdr.width} * 3;
    for (uint32_t y = 0; y < ihdr.height; ++y) {
        std::memcpy(picture.scanLine(static_cast<int>(y)), rgb.data() + y * rowBytes, rowBytes);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace Imaging
