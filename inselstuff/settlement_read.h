#pragma once
// The settlement read of the island in IslandBuffer: header, terrain objects, mining
// sites, deposits, crops, buildings, animals and cities, in one pass whose search
// position decides which chunks each step finds.
//
// The mining sites and deposits are appended to MineList and DepositList, the cities
// replace CityList, the crop flags go to CropAllowed; the counts and the progress
// lines come back in the report. Nothing is read outside the buffer, and the work is
// linear in the size of the file whatever its length fields claim.
#include "island_header.h"
#include "texglobals/island_progress.h"
#include "texglobals/state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace InselStuff {

struct SettlementReport {
    IslandHeader header;
    int32_t miningSiteCount = 0; // from the BERGWERK2 length field
    int32_t depositCount = 0;
    int64_t buildingCount = 0;
    int64_t animalCount = 0;
    bool citiesRead = false; // ReadCities ran (the island has buildings)
    int32_t playerCount = 0; // 0 when the cities were not read
    std::vector<TexGlobals::IslandProgress> log; // progress events, in order
};

// The name of a deposit type code, "What?" for an unknown one.
std::string DepositName(uint32_t typeCode);

// Needs the island in IslandBuffer and its block count (the number of GELAENDE chunks
// looked for). Expects ResetIslandState to have emptied the lists.
SettlementReport ReadIsland(TexGlobals::State& s, uint16_t blockCount);

} // namespace InselStuff
