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

// One building entry of a PROD2 chunk, as the file holds it.
struct BuildingEntry {
    uint16_t code = 0; // bits 13..0 the building ID, bits 15..14 its rotation
    uint8_t x = 0;
    uint8_t y = 0;
    int BuildingId() const { return code & 0x3FFF; }
    int QuarterTurns() const { return code >> 14; }
};

struct SettlementReport {
    IslandHeader header;
    int32_t miningSiteCount = 0; // from the BERGWERK2 length field
    int32_t depositCount = 0;
    int64_t buildingCount = 0;
    // The entries counted, in file order; only those that lie inside the file, and never
    // more than the file has 6-byte pieces, whatever the length fields claim.
    std::vector<BuildingEntry> buildings;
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
