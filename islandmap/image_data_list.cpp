#include "image_data_list.h"

namespace IslandViews {

ImageDataList::ImageDataList() : positionOfId_(65536, -1) {}

int ImageDataList::Find(uint16_t id) const {
    return positionOfId_[id];
}

int ImageDataList::Append(uint16_t id, Imaging::RgbPicture image) {
    auto entry = std::make_unique<TImageData>();
    entry->ID = id;
    entry->Image = std::move(image);
    const int position = static_cast<int>(items_.size());
    items_.push_back(std::move(entry));
    // The first picture of an ID is the one every lookup finds.
    if (positionOfId_[id] < 0) {
        positionOfId_[id] = position;
    }
    return position;
}

} // namespace IslandViews
