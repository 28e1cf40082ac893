#pragma once
// Opening one island: the whole sequence of readers over the island in IslandBuffer,
// with its results as data. The window shows the report in its grids, panels and
// memo, quarnite-cli prints it, and both see the same numbers because they make the
// same call. Standard library only; the map steps are the caller's, run in their
// place of the sequence through the hooks.
#include "texglobals/island_progress.h"
#include "texglobals/state.h"
#include "texture_scan.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace IslandViews {

// One texture group used by this island.
struct IslandTexture {
    uint8_t group = 0;
    std::string groupHex;            // two upper-case hex digits
    uint32_t tiles = 0;              // tiles of this island in the group
    std::array<uint32_t, 4> kinds{}; // of those, the tiles of kind 1..4
    std::optional<std::string> name; // raw archive bytes of the texture's name, when the archive holds it
    bool inArchive = false;
};

struct IslandReport {
    std::filesystem::path fileName;
    uint16_t width = 0;
    uint16_t blockCount = 0;
    uint8_t climate = 0; // as read; 6 or more names no climate
    TextureScanResult scan;
    std::vector<IslandTexture> textures;     // this island's groups, ascending (also without showResults)
    std::vector<TextureListRow> textureList; // the texture list over all counts so far (showResults only)
    int32_t miningSiteCount = 0;
    std::vector<TexGlobals::MineRecord> miningSites; // in file order
    int32_t depositCount = 0;
    std::vector<TexGlobals::MineRecord> deposits; // in file order
    int64_t buildings = 0;
    int64_t animals = 0;
    bool citiesRead = false;
    int32_t players = 0;                             // 0 when the cities were not read
    std::vector<TexGlobals::CityRecord> cities;      // CityList after the read
    std::array<bool, TexGlobals::CropCount> crops{}; // the crop check found the name
    std::optional<int> tileSize;                     // DefaultTileSize(width); none for width 0
    std::vector<TexGlobals::IslandProgress> log;     // the progress events, in order
};

// The caller's steps between the scan and the terrain read. Each sees the report as
// far as it is filled (width, block count, textures, the log so far).
struct OpenIslandHooks {
    std::function<void(const IslandReport&)> createIslandMap;
    std::function<void(const IslandReport&)> getTexturesForTheGrid;
};

// Runs, in this order, on the island already in IslandBuffer (after ResetIslandState):
// the block count; the tile scan (adding to TextureUseCounts, and with showResults
// filling the tile layers and the texture list); createIslandMap; getTexturesForTheGrid;
// fertility and heights; the settlement read with the cities; the tile size. Fills the
// island state and returns the report. An island without buildings, whose cities are
// not read, also leaves no cities of an island opened before in CityList.
// Exceptions come only from the hooks; what was done before stays.
IslandReport OpenIsland(TexGlobals::State& s, const std::filesystem::path& fileName, bool showResults,
                        const OpenIslandHooks& hooks = {});

} // namespace IslandViews
