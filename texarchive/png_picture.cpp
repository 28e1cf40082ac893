// Decoding a palette PNG for the bitmap import, with libspng.
#include "indexed_picture.h"

#include <spng.h>

#include <memory>

namespace TexArchive {

namespace {

// Tells a picture's format by its leading bytes and turns a 256 x 256 palette PNG into one index
// byte per pixel with its colour table. DecodeIndexedPng takes one libspng context through header,
// colour type, size, palette and pixels in that order. A stage that fails returns early with a
// refusal, and the header fields read so far stay filled in. Unpack comes last and spreads the
// packed rows over whole bytes.
constexpr uint32_t Side = 256;

// Lets the unique_ptr free the context on every early return.
struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Takes the picture by value so that a size read before the error is still reported; libspng's own
// text goes along as the detail.
IndexedPicture Damaged(IndexedPicture picture, int error) {
    picture.refusal = {TexGlobals::Message::PngDamaged, {}, spng_strerror(error)};
    return picture;
}

// Indices of bitDepth bits, packed from the high bits of each byte as PNG rows are, one
// byte each.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, int bitDepth) {
    if (bitDepth == 8) {
        return packed;
    }
    std::vector<uint8_t> indices(Side * Side);
    // Each row starts on a byte boundary, hence the rounding up: 32, 64 or 128 bytes for 1, 2 or 4
    // bits.
    const uint32_t rowBytes = (Side * static_cast<uint32_t>(bitDepth) + 7) / 8;
    const auto mask = static_cast<uint8_t>((1u << bitDepth) - 1);
    for (uint32_t y = 0; y < Side; ++y) {
        for (uint32_t x = 0; x < Side; ++x) {
            const uint32_t bit = x * static_cast<uint32_t>(bitDepth);
            const uint8_t byte = packed[y * rowBytes + bit / 8];
            // The leftmost pixel sits in the highest bits. With 2 bits and x = 5, bit is 10, so
            // byte 1 of the row is shifted right by 8 - 2 - 2 = 4. Depths 1, 2 and 4 divide 8, so
            // no index straddles two bytes.
            const int shift = 8 - bitDepth - static_cast<int>(bit % 8);
            indices[y * Side + x] = static_cast<uint8_t>((byte >> shift) & mask);
        }
    }
    return indices;
}

} // namespace

PictureFormat PictureFormatOf(std::span<const uint8_t> bytes) {
    const auto startsWith = [&bytes](std::string_view magic) {
        if (bytes.size() < magic.size()) {
            return false;
        }
        for (std::size_t i = 0; i < magic.size(); ++i) {
            // Where char is signed, 0x89 would be negative and never equal the file's byte without
            // the cast.
            if (bytes[i] != static_cast<uint8_t>(magic[i])) {
                return false;
            }
        }
        return true;
    };
    if (startsWith("BM")) {
        return PictureFormat::Bmp;
    }
    if (startsWith("\x89PNG\r\n\x1A\n")) {
        return PictureFormat::Png;
    }
    if (startsWith("GIF87a") || startsWith("GIF89a")) {
        return PictureFormat::Gif;
    }
    return PictureFormat::Other;
}

IndexedPicture DecodeIndexedPng(std::span<const uint8_t> bytes) {
    IndexedPicture picture;
    const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        picture.refusal = {TexGlobals::Message::PictureNoMemory, {}, {}};
        return picture;
    }
    // Ancillary chunks are not needed: a bounded cache keeps a hostile file from
    // holding memory with them.
    spng_set_chunk_limits(ctx.get(), 1 << 20, 4 << 20);
    if (const int error = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) {
        return Damaged(std::move(picture), error);
    }
    spng_ihdr ihdr{};
    if (const int error = spng_get_ihdr(ctx.get(), &ihdr)) {
        return Damaged(std::move(picture), error);
    }
    picture.width = ihdr.width;
    picture.height = ihdr.height;
    picture.bitDepth = ihdr.bit_depth;
    picture.interlaced = ihdr.interlace_method != 0;
    // With both grey types gone here, whatever else is not indexed must be truecolour, with or
    // without alpha.
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA) {
        picture.refusal = {TexGlobals::Message::PictureGreyscale, {}, {}};
        return picture;
    }
    if (ihdr.color_type != SPNG_COLOR_TYPE_INDEXED) {
        picture.refusal = {TexGlobals::Message::PictureTruecolour, {}, {}};
        return picture;
    }
    // Tested after the colour type, so a truecolour picture of another size is refused as
    // truecolour and wrongSize stays false.
    if (ihdr.width != Side || ihdr.height != Side) {
        picture.wrongSize = true;
        picture.refusal = {TexGlobals::Message::PictureWrongSize, {ihdr.width, ihdr.height}, {}};
        return picture;
    }
    spng_plte plte{};
    if (const int error = spng_get_plte(ctx.get(), &plte)) {
        return Damaged(std::move(picture), error);
    }
    // The cap keeps the writes below inside the 768 bytes of colours.
    picture.colourCount = static_cast<int>(std::min<uint32_t>(plte.n_entries, 256));
    for (int i = 0; i < picture.colourCount; ++i) {
        const spng_plte_entry& e = plte.entries[i];
        picture.colours[3 * i] = e.red;
        picture.colours[3 * i + 1] = e.green;
        picture.colours[3 * i + 2] = e.blue;
    }
    // SPNG_FMT_PNG keeps the indices as the file packs them; interlaced files come out
    // with their passes put together.
    std::size_t size = 0;
    if (const int error = spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &size)) {
        return Damaged(std::move(picture), error);
    }
    // Holds 256 packed rows, 32768 bytes at 4 bits, the layout Unpack indexes into.
    std::vector<uint8_t> packed(size);
    if (const int error = spng_decode_image(ctx.get(), packed.data(), packed.size(), SPNG_FMT_PNG, 0)) {
        return Damaged(std::move(picture), error);
    }
    picture.indices = Unpack(packed, ihdr.bit_depth);
    picture.decoded = true;
    return picture;
}

} // namespace TexArchive
