/*
 * Copies pictures between QImage and the Imaging types, or lends a QImage's pixels for drawing.
 * The two copying functions meet in 24-bit RGB and leave their source alone, while MapViewOf
 * shares memory with its image.
 */
#include "picture_adapter.h"

#include <cstring>

namespace PictureAdapter {

QImage ToQImage(const Imaging::RgbPicture& picture) {
    if (picture.IsNull()) {
        return {};
    }
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y) {
        // Row by row, since QImage pads its lines to multiples of four bytes: 3 pixels take 9
        // bytes in a line of 12.
        std::memcpy(image.scanLine(y), picture.Row(y), picture.RowBytes());
    }
    return image;
}

Imaging::RgbPicture FromQImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    Imaging::RgbPicture picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(picture.Row(y), rgb.constScanLine(y), picture.RowBytes());
    }
    return picture;
}

Imaging::MapView MapViewOf(QImage& image) {
    // Another format is refused, not converted: drawing into a converted copy would never reach
    // the caller's image.
    if (image.isNull() || image.format() != QImage::Format_RGB32) {
        return {};
    }
    // bits() detaches a shared picture, so the view writes into this one alone.
    return Imaging::MapView{reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                            static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

Imaging::PixelRect ToPixelRect(const QRect& rect) {
    return Imaging::PixelRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace PictureAdapter
