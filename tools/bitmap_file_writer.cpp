/*
 * Turns a BitmapPlan into the bytes of a BMP file: file header, information header, colour table,
 * gap, then pixels. The sizes are worked out first because the headers state them before the data
 * follows, and PaletteBitmap supplies a ready plan with a predictable picture.
 */
#include "bitmap_file_writer.h"

namespace Tools {

Bytes BuildBitmap(const BitmapPlan& plan) {
    // The file header takes 14 bytes, so a 124-byte information header and 200 colours end at 14 +
    // 124 + 800 = 938.
    const auto tableEnd = 14 + plan.infoHeaderSize + 4 * static_cast<uint32_t>(plan.colours.size());
    const auto pixelOffset = static_cast<uint32_t>(tableEnd + plan.gap);
    const auto fileSize = static_cast<uint32_t>(pixelOffset + plan.pixels.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    PutDWord(out, fileSize);
    PutDWord(out, 0);
    PutDWord(out, plan.pixelOffsetField.value_or(pixelOffset));
    PutDWord(out, plan.infoHeaderSize);
    PutDWord(out, static_cast<uint32_t>(plan.width));
    PutDWord(out, static_cast<uint32_t>(plan.height));
    PutWord(out, 1);
    PutWord(out, plan.bitsPerPixel);
    PutDWord(out, plan.compression);
    PutDWord(out, static_cast<uint32_t>(plan.pixels.size()));
    PutDWord(out, 2835);
    PutDWord(out, 2835);
    PutDWord(out, plan.coloursUsed);
    PutDWord(out, 0);
    // The fields so far fill 54 bytes; a 124-byte header gains 84 zeros here, while a size below
    // 40 would cut fields off.
    out.resize(14 + plan.infoHeaderSize, 0);
    for (const uint32_t colour : plan.colours) {
        PutDWord(out, colour);
    }
    out.resize(out.size() + plan.gap, 0);
    out.insert(out.end(), plan.pixels.begin(), plan.pixels.end());
    return out;
}

BitmapPlan PaletteBitmap(int n, uint32_t infoHeaderSize) {
    BitmapPlan plan;
    plan.infoHeaderSize = infoHeaderSize;
    plan.coloursUsed = static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        plan.colours.push_back(
            RawColour(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(3 * i)));
    }
    plan.pixels.resize(65536);
    for (std::size_t k = 0; k < plan.pixels.size(); ++k) {
        // Each row starts one index further on, so swapped or shifted rows show: with n = 200,
        // pixel 0 is 0 and pixel 256 is 257 % 200 = 57. n must not be 0.
        plan.pixels[k] = static_cast<uint8_t>((k + k / 256) % static_cast<std::size_t>(n));
    }
    return plan;
}

} // namespace Tools
