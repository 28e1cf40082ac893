#pragma once
// Preparing the island state before an island is opened, and its city count.
#include "state.h"

namespace TexGlobals {

// Clears TileTexture, TileRotation, TileFertility and TileHeight, empties the mine and
// deposit lists and zeroes the climate and crop flags. TileImage and CityList stay.
void ResetIslandState(State& s);
int32_t CountCities(const State& s);

} // namespace TexGlobals
