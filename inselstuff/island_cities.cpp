#include "island_cities.h"

#include "chunk_cursor.h"

#include <cstddef>
#include <string>

namespace InselStuff {

using Detail::ChunkCursor;
using TexGlobals::IslandSlot;
using TexGlobals::IslandStep;
using TexGlobals::ReadValue;
using TexGlobals::State;

namespace {

constexpr int MaxLeadingZeros = 50;
constexpr std::size_t MaxNameLength = 80;

struct PlayerRange {
    int64_t start = 0;
    int64_t end = 0;
};

std::vector<PlayerRange> FindPlayers(const State& s) {
    const int64_t length = s.IslandFileLength;
    std::vector<int64_t> starts;
    ChunkCursor players(s, "SPIELER", length);
    ChunkCursor statistics(s, "STATIS", length);
    // One player more than fit is looked for: its SPIELER chunk ends the last range.
    int64_t at = 0;
    do {
        at = players.Find(at);
        // A SPIELER hit within the last 50 bytes is not counted as a player.
        if (at < length - 50) {
            starts.push_back(at);
            if (starts.size() > static_cast<std::size_t>(MaxPlayers)) {
                break;
            }
            // The search for the next player resumes behind the STATIS chunk that follows this
            // one, so a SPIELER tag in between is passed over.
            at = statistics.Find(at);
        }
        at += 10;
    } while (at < length - 10);

    std::vector<PlayerRange> ranges;
    for (std::size_t k = 0; k < starts.size() && k < static_cast<std::size_t>(MaxPlayers); ++k) {
        // Each range ends where the next player begins; ending them all at the end of
        // the file would list every later player's cities again under earlier ones.
        const int64_t end = k + 1 < starts.size() ? starts[k + 1] : length - 10;
        // Starts 100 and 900 in a file of 2000 bytes give the ranges 100 to 900 and 900 to 1990.
        ranges.push_back({starts[k], end});
    }
    return ranges;
}

} // namespace

std::string ReadCityName(const State& s, int64_t position) {
    int64_t p = position;
    for (int skipped = 0; skipped < MaxLeadingZeros && ReadValue(s, IslandSlot, 1, p) == 0; ++skipped) {
        ++p;
    }
    // Only the first 80 characters are kept, so the scan stops there.
    std::string name = TexGlobals::ReadCString(s, IslandSlot, p, MaxNameLength);
    return name;
}

CitiesReport ReadCities(State& s) {
    s.CityList.clear();
    s.CurrentCity = nullptr;
    CitiesReport report;

    const std::vector<PlayerRange> players = FindPlayers(s);
    report.playerCount = static_cast<int32_t>(players.size());
    report.log.push_back({IslandStep::Players, static_cast<int64_t>(players.size())});

    const int64_t length = s.IslandFileLength;
    ChunkCursor heads(s, "HEAD", length);
    ChunkCursor sales(s, "VK", length);
    ChunkCursor purchases(s, "EK", length);
    for (std::size_t k = 0; k < players.size(); ++k) {
        const int64_t end = players[k].end;
        ChunkCursor cities(s, "STADT2", end);
        ChunkCursor goods(s, "WARE", end);
        int64_t p = players[k].start;
        while (true) {
            p = cities.Find(p);
            report.log.push_back({IslandStep::CitySearch, p, end});
            // A STADT2 chunk at end - 10 or later is not read; the search ends there
            // (searching on from it would find the same chunk forever).
            if (p >= end - 10) {
                break;
            }
            auto city = TexGlobals::NewCityRecord();
            const int64_t head = heads.Find(p);
            const bool layoutA = head == p + 16;
            if (layoutA) {
                city->Size = static_cast<uint32_t>(ReadValue(s, IslandSlot, 2, p + 8)) +
                             65536u * static_cast<uint32_t>(ReadValue(s, IslandSlot, 1, p + 6));
            } else {
                city->Size = static_cast<uint32_t>(ReadValue(s, IslandSlot, 2, p + 6));
            }
            city->FilePosition = static_cast<int32_t>(p);
            city->Player = static_cast<int32_t>(k + 1);
            if (layoutA) {
                p += 2;
            }
            city->YRel = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 10));
            city->XRel = static_cast<uint16_t>(ReadValue(s, IslandSlot, 2, p + 12));
            p = heads.Find(p) + 8;
            city->Name = ReadCityName(s, p);

            p = goods.Find(p);
            p = sales.Find(p);
            p = purchases.Find(p);
            report.log.push_back({s.CityList.empty() ? IslandStep::FirstCity : IslandStep::FurtherCity});
            s.CityList.push_back(std::move(city));
            if (p > end - 10) {
                break;
            }
        }
    }
    return report;
}

TexGlobals::CityRecord* CityByNumber(const State& s, int64_t r) {
    if (r < 1 || r > static_cast<int64_t>(s.CityList.size())) {
        return nullptr;
    }
    return s.CityList[static_cast<std::size_t>(r - 1)].get();
}

} // namespace InselStuff
