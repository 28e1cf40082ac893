#pragma once
// The players and cities of the island in IslandBuffer.
#include "texglobals/island_progress.h"
#include "texglobals/state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace InselStuff {

// At most this many players are read; later SPIELER chunks are ignored.
constexpr int MaxPlayers = 32;

struct CitiesReport {
    int32_t playerCount = 0;      // players read (at most MaxPlayers)
    std::vector<TexGlobals::IslandProgress> log; // progress events, in order
};

// Empties CityList (and CurrentCity), then reads every player's cities into it.
// Player k's cities are searched from its SPIELER chunk up to the next player's
// SPIELER chunk; the last player's range ends 10 bytes before the end of the file.
CitiesReport ReadCities(TexGlobals::State& s);

// The r-th city of CityList, counted from 1; nullptr when there is none.
TexGlobals::CityRecord* CityByNumber(const TexGlobals::State& s, int64_t r);

// A city's name: after at most 50 zero bytes from position on, the run of non-zero
// bytes up to the next zero byte, cut to its first 80 characters.
std::string ReadCityName(const TexGlobals::State& s, int64_t position);

} // namespace InselStuff
