#include "settlement_read.h"

#include "chunk_cursor.h"
#include "island_cities.h"

#include <algorithm>
#include <cstddef>

namespace InselStuff {

using Detail::EffectiveLimit;
using Detail::FindFrom;
using TexGlobals::IslandSlot;
using TexGlobals::IslandStep;
using TexGlobals::ReadValue;
using TexGlobals::State;

namespace {

// Entries of a chunk whose data holds a 6-byte head and then 6-byte entries; a length
// below 6 gives none.
int64_t SixByteEntries(int64_t length) {
    return std::max<int64_t>(0, (length - 6) / 6);
}

// Terrain objects: one GELAENDE chunk per tile block. Their entries are not used, so
// only the search position moves.
int64_t SkipTerrainObjects(const State& s, int64_t length, int64_t p, uint16_t blockCount) {
    for (int k = 0; k < blockCount; ++k) {
        p = FindFrom(s, "GELAENDE", length, p) + 10;
    }
    return p;
}

// The mining sites: as many ENTRY chunks after BERGWERK2 as its length field gives
// 12-byte entries, each appended to MineList.
int64_t ReadMiningSites(State& s, int64_t length, int64_t p, SettlementReport& report) {
    p = FindFrom(s, "BERGWERK2", length, p);
    const int32_t sites = ReadValue(s, IslandSlot, 2, p + 12) / 12;
    report.miningSiteCount = sites;
    for (int32_t k = 0; k < sites; ++k) {
        p = FindFrom(s, "ENTRY", length, p);
        const int32_t b8 = ReadValue(s, IslandSlot, 1, p + 8);
        const int32_t b9 = ReadValue(s, IslandSlot, 1, p + 9);
        const int32_t b10 = ReadValue(s, IslandSlot, 1, p + 10);
        auto site = TexGlobals::NewMineRecord();
        site->Down = static_cast<float>(b8 + 256 * (b9 % 4));
        site->Across = static_cast<float>(b9 / 16 + 16 * b10);
        site->Orientation = static_cast<uint8_t>(ReadValue(s, IslandSlot, 1, p + 11));
        s.MineList.push_back(std::move(site));
        p += 5;
    }
    return p;
}

// The deposits: every ENTRY2 chunk that starts inside the OCCUR chunk's length, each
// appended to DepositList. Returns the end of the OCCUR chunk.
int64_t ReadDeposits(State& s, int64_t length, int64_t p, SettlementReport& report) {
    p = FindFrom(s, "OCCUR", length, p);
    const int64_t depositsEnd = p + ReadValue(s, IslandSlot, 2, p + 12);
    int32_t deposits = 0;
    do {
        p = FindFrom(s, "ENTRY2", length, p);
        if (p < depositsEnd) {
            auto deposit = TexGlobals::NewMineRecord();
            deposit->TypeCode = static_cast<uint32_t>(ReadValue(s, IslandSlot, 4, p + 8));
            deposit->Down = TexGlobals::ReadSingle(s, IslandSlot, p + 12);
            deposit->Across = TexGlobals::ReadSingle(s, IslandSlot, p + 16);
            s.DepositList.push_back(std::move(deposit));
            p += 5;
            ++deposits;
        }
    } while (p < depositsEnd);
    report.depositCount = deposits;
    return depositsEnd;
}

// Crops: each name is looked for inside the ANBAU chunk; the search position stays.
void ReadCropFlags(State& s, int64_t length, int64_t p) {
    const int64_t crops = FindFrom(s, "ANBAU", length, p);
    // A negative length field gives an empty range, not (as a negative limit
    // would) the whole file.
    const int64_t limit = std::max(crops, crops + int64_t{ReadValue(s, IslandSlot, 4, crops + 12)} + 20);
    const int64_t searched = std::min(limit, EffectiveLimit(s, limit));
    for (std::size_t c = 0; c < TexGlobals::CropNames.size(); ++c) {
        const int64_t at = FindFrom(s, TexGlobals::CropNames[c], limit, crops);
        s.CropAllowed[c] = at < searched ? 0 : -1;
    }
}

// Moves to the DISCOVER chunk behind ANBAU. Without one, the building and animal counts
// are 0, and stay so when no later step writes them (no KONTORID flag), so the city
// decision never reads stale text.
int64_t FindDiscover(const State& s, int64_t length, int64_t p, SettlementReport& report) {
    p = FindFrom(s, "ANBAU", length, p);
    const int64_t discover = FindFrom(s, "DISCOVER", length, p);
    if (discover < length - 20) {
        return discover;
    }
    report.animalCount = 0;
    report.buildingCount = 0;
    return p;
}

// The buildings: the 6-byte entries of every PROD2 chunk between KONTORID and HIRSCH.
// Without a KONTORID chunk the count is 0 and the search position stays.
int64_t CountBuildings(const State& s, int64_t length, int64_t p, SettlementReport& report) {
    const int64_t remembered = p;
    p = FindFrom(s, "KONTORID", length, p);
    if (p > length - 50) {
        report.buildingCount = 0;
        return remembered;
    }
    const int64_t animalsAt = FindFrom(s, "HIRSCH", length, p);
    int64_t buildings = 0;
    do {
        p = FindFrom(s, "PROD2", animalsAt, p);
        if (p < animalsAt) {
            buildings += SixByteEntries(ReadValue(s, IslandSlot, 4, p + 12));
        }
        p += 5;
    } while (p <= animalsAt);
    report.buildingCount = buildings;
    return animalsAt - 1;
}

// The animals: the 8-byte entries of the HIRSCH chunk, when there is one.
void CountAnimals(const State& s, int64_t length, int64_t p, SettlementReport& report) {
    const int64_t animals = FindFrom(s, "HIRSCH", length, p);
    if (animals < length - 10) {
        report.animalCount = std::max<int64_t>(0, ReadValue(s, IslandSlot, 4, animals + 12) / 8);
    } else {
        report.animalCount = 0;
    }
}

} // namespace

std::string DepositName(uint32_t typeCode) {
    switch (typeCode) {
    case 0x1838000:
    case 0x183C000:
        return "Schatz";
    case 0x185C000:
        return "Walfanggebiet";
    case 0x1860000:
        return "Erz";
    case 0x1864000:
        return "Gold";
    case 0x1868000:
        return "Salz";
    case 0x186C000:
        return "Edelstein";
    case 0x1870000:
        return "Marmor";
    case 0x1874000:
        return "Vulkan";
    case 0x1880000:
        return "Karren";
    case 0x1A00000:
        return "Pest";
    default:
        return "What?";
    }
}

SettlementReport ReadIsland(State& s, uint16_t blockCount) {
    SettlementReport report;
    const int64_t length = s.IslandFileLength;

    report.header = ReadIslandHeader(s);
    if (report.header.climate >= ClimateCount) {
        report.log.push_back({IslandStep::UnknownClimate, report.header.climate});
    }
    // One search position runs through the steps: each starts where the one before left it.
    int64_t p = report.header.infoPosition;
    report.log.push_back({IslandStep::GetGelaendeData});
    p = SkipTerrainObjects(s, length, p, blockCount);
    report.log.push_back({IslandStep::GetMinenDetails});
    p = ReadMiningSites(s, length, p, report);
    p = ReadDeposits(s, length, p, report);
    report.log.push_back({IslandStep::GetPflanzen});
    ReadCropFlags(s, length, p);
    report.log.push_back({IslandStep::GetAnbau});
    p = FindDiscover(s, length, p, report);
    if (report.header.kontorFlag != 0) {
        report.log.push_back({IslandStep::GetKontorID});
        p = CountBuildings(s, length, p, report);
    }
    CountAnimals(s, length, p, report);

    if (report.buildingCount != 0) {
        CitiesReport cities = ReadCities(s);
        report.citiesRead = true;
        report.playerCount = cities.playerCount;
        report.log.insert(report.log.end(), cities.log.begin(), cities.log.end());
    } else {
        report.log.push_back({IslandStep::NoCity});
    }
    return report;
}

} // namespace InselStuff
