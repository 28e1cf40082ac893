// Feeds arbitrary bytes to the tile picture reader, as a BMP and as a PNG, and what it reads
// to the turns and the scaler the map uses.
#include "imaging/image_turns.h"
#include "imaging/picture_reader.h"
#include "imaging/picture_scale.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (const auto format : {Imaging::PictureFileFormat::Bmp, Imaging::PictureFileFormat::Png}) {
        // The side limit the tile reader uses is far above what a fuzz input can fill, so a
        // smaller one keeps the runs fast while the limit itself is still tried.
        Imaging::RgbPicture picture = Imaging::DecodePicture(bytes, format, 256);
        if (picture.IsNull()) {
            continue;
        }
        Imaging::TurnByRotationCode(picture, static_cast<int>(size % 4));
        for (const int side : {1, 5, 42}) {
            const Imaging::RgbPicture scaled = Imaging::ScalePicture(picture, side, side);
            volatile uint32_t sink = scaled.IsNull() ? 0 : scaled.Pixel(side - 1, side - 1);
            (void)sink;
        }
    }
    return 0;
}
