#pragma once
// The tile sizes of the island map: the range the map offers and the size at which an
// island fills the map. The window's spin box, its full view and the island's opening,
// and render-map's --tile-size all take them from here.
#include <algorithm>
#include <optional>

namespace IslandViews {

inline constexpr int SmallestTileSize = 2;
inline constexpr int LargestTileSize = 42;

// The size at which an island of this width fills about 800 pixels, 800 div width, kept
// inside the sizes offered; none for width 0 (an island without a size keeps the size
// shown).
constexpr std::optional<int> DefaultTileSize(int width) {
    constexpr int MapSide = 800;
    if (width <= 0) {
        return std::nullopt;
    }
    return std::clamp(MapSide / width, SmallestTileSize, LargestTileSize);
}

} // namespace IslandViews
