#include "island_state.h"

#include "island_tallies.h"
#include "platform/memory_blocks.h"
#include "state.h"

#include <cstring>

namespace TexGlobals {

void* IslandGrid::operator new(std::size_t size) {
    return Platform::AllocateLargePageBlock(size);
}

void IslandGrid::operator delete(void* grid) noexcept {
    Platform::FreeLargePageBlock(grid);
}

const std::array<std::string, CropCount> CropNames = {
    "GETREIDE",  "TABAKBAUM",  "GEWUERZBAUM", "FLACHSBAUM", "ZUCKERROHR", "BAUMWOLLE", "WEINTRAUBEN",
    "KAKAOBAUM", "HOPFENBAUM", "SEIDENRAUPE", "FARBBAUM",   "KR\xC4UTER", "KARTOFFEL",
};

std::unique_ptr<MineRecord> NewMineRecord() {
    return std::make_unique<MineRecord>();
}
std::unique_ptr<CityRecord> NewCityRecord() {
    return std::make_unique<CityRecord>();
}

void ResetIslandState(State& s) {
    IslandGrid& grid = *s.IslandGrid;
    // TileImage is left alone: it indexes the picture cache, which outlives islands. Each
    // layer is one block of plain numbers, cleared whole rather than row by row.
    std::memset(&grid.TileTexture, 0, sizeof grid.TileTexture);
    std::memset(&grid.TileRotation, 0, sizeof grid.TileRotation);
    std::memset(&grid.TileFertility, 0, sizeof grid.TileFertility);
    std::memset(&grid.TileHeight, 0, sizeof grid.TileHeight);
    s.MineList.clear();
    s.DepositList.clear();
    s.IslandClimate = 0;
    s.CropAllowed.fill(0);
}

int32_t CountCities(const State& s) {
    return static_cast<int32_t>(s.CityList.size());
}

} // namespace TexGlobals
