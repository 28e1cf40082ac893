#pragma once
// ImageDataList: the tile pictures loaded so far, in load order. Entries are only ever
// appended, so a position stays valid for as long as the list lives; the island layer
// TileImage and the map renderer's scaled pictures refer to entries by position.
// The owner (the window, or one CLI run) keeps it for its whole life, so a tile ID is
// loaded from disk at most once, even when its file changes later.
#include "islandmap/timage_data.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace IslandViews {

class ImageDataList {
  public:
    ImageDataList();

    // Position of the picture of tile ID id, or -1 when none is held. Constant time.
    int Find(uint16_t id) const;
    // Appends the picture and returns its position.
    int Append(uint16_t id, Imaging::RgbPicture image);

    // The entry at position, or nullptr outside the list.
    const TImageData* At(int64_t position) const {
        return position >= 0 && position < static_cast<int64_t>(items_.size()) ? items_[position].get()
                                                                               : nullptr;
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

  private:
    std::vector<std::unique_ptr<TImageData>> items_;
    std::vector<int32_t> positionOfId_; // 65536 entries, -1 for none
};

} // namespace IslandViews
