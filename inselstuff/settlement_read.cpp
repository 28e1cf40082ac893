#include "settlement_read.h"

#include "chunk_cursor.h"
#include "island_cities.h"

#include <algorithm>
#include <cstddef>

namespace InselStuff {

using Detail::EffectiveLimit;
using Detail::FindFrom;
using TexGlobals::IslandSlot;
using TexGlobals::ReadValue;
using TexGlobals::State;

namespace {

constexpr int ClimateCount = 6; // Polar, Tundra, Nord, Prärie, Dschungel, Steppe

// Entries of a chunk whose data holds a 6-byte head and then 6-byte entries; a length
// below 6 gives none.
int64_t SixByteEntries(int64_t length) {
    return std::max<int64_t>(0, (length - 6) / 6);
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
    std::vector<std::string>& log = report.log;
    const int64_t length = s.IslandFileLength;

    report.header = ReadIslandHeader(s);
    if (report.header.climate >= ClimateCount) {
        log.push_back("Unknown climate type " + std::to_string(report.header.climate));
    }
    int64_t p = report.header.infoPosition;

    // Terrain objects: one GELAENDE chunk per tile block. Their entries are not used, so
    // only the search position moves.
    log.emplace_back("GetGelaendeData");
    for (int k = 0; k < blockCount; ++k) {
        p = FindFrom(s, "GELAENDE", length, p) + 10;
    }

    log.emplace_back("GetMinenDetails");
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
    p = depositsEnd;
    report.depositCount = deposits;

    // Crops: each name is looked for inside the ANBAU chunk; the position stays.
    log.emplace_back("GetPflanzen");
    {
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

    // The building count starts at 0, and stays so when no step below writes it (no
    // KONTORID flag but a DISCOVER chunk), so the city decision never reads stale text.
    log.emplace_back("GetAnbau");
    p = FindFrom(s, "ANBAU", length, p);
    {
        const int64_t discover = FindFrom(s, "DISCOVER", length, p);
        if (discover < length - 20) {
            p = discover;
        } else {
            report.animalCount = 0;
            report.buildingCount = 0;
        }
    }

    if (report.header.kontorFlag != 0) {
        log.emplace_back("GetKontorID");
        const int64_t remembered = p;
        p = FindFrom(s, "KONTORID", length, p);
        if (p <= length - 50) {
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
            p = animalsAt - 1;
        } else {
            report.buildingCount = 0;
            p = remembered;
        }
    }

    {
        const int64_t animals = FindFrom(s, "HIRSCH", length, p);
        if (animals < length - 10) {
            report.animalCount = std::max<int64_t>(0, ReadValue(s, IslandSlot, 4, animals + 12) / 8);
            p = animals;
        } else {
            report.animalCount = 0;
        }
    }

    if (report.buildingCount != 0) {
        CitiesReport cities = ReadCities(s);
        report.citiesRead = true;
        report.playerCount = cities.playerCount;
        log.insert(log.end(), cities.log.begin(), cities.log.end());
    } else {
        log.emplace_back("Keine Stadt auf Insel");
    }
    return report;
}

} // namespace InselStuff
