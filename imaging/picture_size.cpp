#include "picture_size.h"

#include <QImage>

namespace Imaging {

std::optional<PictureSize> DecodedPictureSize(std::span<const uint8_t> bytes) {
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    if (picture.isNull()) {
        return std::nullopt;
    }
    return PictureSize{picture.width(), picture.height()};
}

} // namespace Imaging
