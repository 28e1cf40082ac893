#pragma once
// Island states for the texture cell tests and the map tests.
#include "texglobals/state.h"

#include <memory>
#include <vector>

namespace MapTest {

// A state on the heap (the layers are large) with every layer cleared.
inline std::unique_ptr<TexGlobals::State> NewState() {
    return std::make_unique<TexGlobals::State>();
}

// Puts tile id (rotation code rotation) with its picture at list position position into cell [r][c].
inline void SetTile(TexGlobals::State& s, int r, int c, uint16_t id, int position, int rotation = 0) {
    s.IslandGrid->TileTexture[r][c] = id;
    s.IslandGrid->TileImage[r][c] = static_cast<uint16_t>(position);
    s.IslandGrid->TileRotation[r][c] = static_cast<uint8_t>(rotation);
}

inline void AddMine(std::vector<std::unique_ptr<TexGlobals::MineRecord>>& list, float across, float down,
                    uint8_t orientation = 0) {
    auto record = TexGlobals::NewMineRecord();
    record->Across = across;
    record->Down = down;
    record->Orientation = orientation;
    list.push_back(std::move(record));
}

} // namespace MapTest
