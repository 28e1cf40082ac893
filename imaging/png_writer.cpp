/*
 * Builds PNG files in memory. Two functions fill a PngPlan, one from palette indices and raw
 * colours, the other from an RGB picture, and EncodePng runs the plan through libspng. The order
 * of calls there matters: buffer output is chosen first, then come header, palette and image, and
 * only then is the finished buffer fetched. Error codes pass through Check, which throws on any
 * but 0.
 */
#include "png_writer.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace Imaging {

namespace {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

void Check(int error, const char* step) {
    if (error != 0) {
        throw std::runtime_error(std::string("PNG encoder: ") + step + ": " + spng_strerror(error));
    }
}

} // namespace

std::vector<uint8_t> EncodePng(const PngPlan& plan) {
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        throw std::bad_alloc();
    }
    Check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "buffer");
    spng_ihdr ihdr{plan.width,
                   plan.height,
                   plan.bitDepth,
                   plan.colourType,
                   0,
                   0,
                   static_cast<uint8_t>(plan.interlaced ? 1 : 0)};
    Check(spng_set_ihdr(ctx.get(), &ihdr), "header");
    if (plan.colourType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        plte.n_entries = static_cast<uint32_t>(plan.paletteEntries);
        // The bound of 256 keeps the copy inside both palette arrays, whatever count the plan
        // gives.
        for (int i = 0; i < plan.paletteEntries && i < 256; ++i) {
            plte.entries[i].red = plan.palette[3 * i];
            plte.entries[i].green = plan.palette[3 * i + 1];
            plte.entries[i].blue = plan.palette[3 * i + 2];
        }
        Check(spng_set_plte(ctx.get(), &plte), "palette");
    }
    Check(
        spng_encode_image(ctx.get(), plan.rows.data(), plan.rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        "image");
    std::size_t size = 0;
    int error = 0;
    // The buffer passes to the caller here and comes from malloc, so it is released with free
    // after the copy; the context no longer frees it.
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &error);
    Check(error, "buffer");
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), buffer, size);
    std::free(buffer);
    return bytes;
}

std::vector<uint8_t> EncodeTexturePng(std::span<const uint8_t> pixels,
                                      const std::array<uint32_t, 256>& rawColours) {
    PngPlan plan;
    plan.width = 256;
    plan.height = 256;
    plan.rows.resize(256 * 256);
    // The archive's first row is the picture's bottom row.
    for (std::size_t y = 0; y < 256 && (255 - y + 1) * 256 <= pixels.size(); ++y) {
        std::memcpy(plan.rows.data() + y * 256, pixels.data() + (255 - y) * 256, 256);
    }
    plan.paletteEntries = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        // Red sits in the third byte of a raw colour and blue in the lowest, so 0x00FF8040 becomes
        // FF, 80, 40 in the palette.
        const uint32_t c = rawColours[i];
        plan.palette[3 * i] = static_cast<uint8_t>((c >> 16) & 0xFF);
        plan.palette[3 * i + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
        plan.palette[3 * i + 2] = static_cast<uint8_t>(c & 0xFF);
    }
    return EncodePng(plan);
}

std::vector<uint8_t> EncodeRgbPng(const RgbPicture& picture) {
    PngPlan plan;
    plan.width = static_cast<uint32_t>(picture.Width());
    plan.height = static_cast<uint32_t>(picture.Height());
    // Type 2 is truecolour, which makes EncodePng skip the palette; the depth stays at the plan's
    // default of 8.
    plan.colourType = 2;
    // The picture's rows are packed as PNG packs truecolour rows.
    plan.rows.assign(picture.Bytes(), picture.Bytes() + picture.RowBytes() * static_cast<std::size_t>(picture.Height()));
    return EncodePng(plan);
}

} // namespace Imaging
