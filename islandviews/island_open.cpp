/*
 * Drives the readers over the island held in the shared State, in a fixed order, and gathers what
 * they leave there in one IslandReport. The texture counters in State run on from island to
 * island, so a copy taken before the tile scan is subtracted afterwards to get this island's
 * share. The hooks are called while the report is only part filled; mines, cities and crops are
 * copied in once ReadIsland has run.
 */
#include "island_open.h"

#include "inselstuff/island_file.h"
#include "inselstuff/settlement_read.h"
#include "inselstuff/terrain_layers.h"
#include "texarchive/texture_row.h"
#include "tile_size.h"

#include <algorithm>

namespace IslandViews {

using TexGlobals::IslandStep;
using TexGlobals::State;

namespace {

// This island's groups: the difference the scan made to the counters.
std::vector<IslandTexture> IslandTextures(const State& s, const decltype(State::TextureUseCounts)& before) {
    std::vector<IslandTexture> textures;
    for (std::size_t g = 0; g < s.TextureUseCounts.size(); ++g) {
        const auto& now = s.TextureUseCounts[g];
        const auto& was = before[g];
        // An unchanged total means that the scan met no tile of the group, even if earlier islands
        // used it.
        if (now[0] == was[0]) {
            continue;
        }
        IslandTexture texture;
        texture.group = static_cast<uint8_t>(g);
        texture.groupHex = TexArchive::TextureIdText(static_cast<int64_t>(g));
        // Slot 0 of a counter holds the total and slots 1 to 4 the kinds, so a group that stood at
        // 120 before the scan and at 150 now yields 30 tiles.
        texture.tiles = now[0] - was[0];
        for (std::size_t k = 0; k < 4; ++k) {
            texture.kinds[k] = now[k + 1] - was[k + 1];
        }
        textures.push_back(std::move(texture));
    }
    return textures;
}

} // namespace

IslandReport OpenIsland(State& s, const std::filesystem::path& fileName, bool showResults,
                        const OpenIslandHooks& hooks) {
    IslandReport report;
    report.fileName = fileName;
    const uint16_t blockCount = InselStuff::GetBlockCount(s);
    report.blockCount = blockCount;

    report.log.push_back({IslandStep::ProcessBodenTiles});
    report.width = InselStuff::GetIslandWidth(s);
    // Has to be a copy taken before the scan: a reference would show the new counts too, and no
    // group would differ.
    const auto before = s.TextureUseCounts;
    report.scan = ProcessBodenTiles(s, showResults);
    report.textures = IslandTextures(s, before);
    // Without showResults the names stay unset and inArchive stays false, whether or not the
    // archive holds the texture.
    if (showResults) {
        report.textureList = TextureListRows(s, report.scan.maxGroup);
        // The list rows looked every group up in the archive; this island's groups are
        // among them, as none lies above the highest group counted.
        for (IslandTexture& texture : report.textures) {
            const auto row = std::find_if(report.textureList.begin(), report.textureList.end(),
                                          [&](const TextureListRow& r) { return r.group == texture.group; });
            if (row != report.textureList.end() && row->inArchive) {
                texture.name = row->name;
                texture.inArchive = true;
            }
        }
    }

    if (hooks.createIslandMap) {
        hooks.createIslandMap(report);
    }
    // Logged before the hook runs, so the hook finds its own step in the log, and logged even when
    // no hook is set.
    report.log.push_back({IslandStep::GetTexturesForTheGrid});
    if (hooks.getTexturesForTheGrid) {
        hooks.getTexturesForTheGrid(report);
    }

    InselStuff::ReadFertility(s);
    InselStuff::ReadHeights(s);

    report.log.push_back({IslandStep::ReadIsland});
    InselStuff::SettlementReport settlement = InselStuff::ReadIsland(s, blockCount);
    report.climate = settlement.header.climate;
    report.miningSiteCount = settlement.miningSiteCount;
    report.depositCount = settlement.depositCount;
    report.buildings = settlement.buildingCount;
    report.animals = settlement.animalCount;
    report.citiesRead = settlement.citiesRead;
    report.players = settlement.playerCount;
    report.log.insert(report.log.end(), settlement.log.begin(), settlement.log.end());
    if (!settlement.citiesRead) {
        // The cities of the island opened before are not this island's.
        s.CityList.clear();
        s.CurrentCity = nullptr;
    }
    for (const auto& site : s.MineList) {
        report.miningSites.push_back(*site);
    }
    for (const auto& deposit : s.DepositList) {
        report.deposits.push_back(*deposit);
    }
    for (const auto& city : s.CityList) {
        report.cities.push_back(*city);
    }
    for (std::size_t c = 0; c < report.crops.size(); ++c) {
        // A zero in CropAllowed counts as found, so the flag is inverted here.
        report.crops[c] = s.CropAllowed[c] == 0;
    }

    // Width 0 leaves tileSize empty, but the report is still returned.
    if (report.width == 0) {
        report.log.push_back({IslandStep::NoSize});
    } else {
        report.tileSize = DefaultTileSize(report.width);
    }
    return report;
}

} // namespace IslandViews
