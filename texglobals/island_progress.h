#pragma once
// The steps of opening an island as values: the readers record one event per step, in
// order, and each front end says them in its own words. IslandProgressLine gives the
// memo line the game's tools wrote for each, word for word (quarnite-cli island prints
// those in its "log"); the window shows each event in its text file's language.
#include <cstdint>
#include <string>

namespace TexGlobals {

enum class IslandStep {
    ProcessBodenTiles,     // the tile scan
    GetTexturesForTheGrid, // the tile pictures
    ReadIsland,            // the settlement read
    UnknownClimate,        // first: the climate code read (6 or more)
    GetGelaendeData,
    GetMinenDetails,
    GetPflanzen,
    GetAnbau,
    GetKontorID,
    NoCity,       // the island has no buildings, so no cities are read
    Players,      // first: the players found
    CitySearch,   // a STADT2 search: first where it ended, second the player's range end
    FirstCity,    // the city read is the first of the island world
    FurtherCity,  // ... is a further one
    NoSize,       // width 0: the tile size stays
};

struct IslandProgress {
    IslandStep step = IslandStep::ProcessBodenTiles;
    int64_t first = 0;  // the step's values, as the comments above say; 0 otherwise
    int64_t second = 0;

    friend bool operator==(const IslandProgress&, const IslandProgress&) = default;
};

// "ProcessBodenTiles", "Anzahl Spieler 2", "STADT2 812 to 4096", ...
std::string IslandProgressLine(const IslandProgress& event);

} // namespace TexGlobals
