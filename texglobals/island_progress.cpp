/*
 * Turns one recorded step into its fixed log text: a switch picks the wording, and three of the
 * steps append the event's numbers in decimal.
 */
#include "island_progress.h"

namespace TexGlobals {

std::string IslandProgressLine(const IslandProgress& event) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a step added without a line.
    switch (event.step) {
    case IslandStep::ProcessBodenTiles:
        return "ProcessBodenTiles";
    case IslandStep::GetTexturesForTheGrid:
        return "GetTexturesForTheGrid";
    case IslandStep::ReadIsland:
        return "ReadIsland";
    case IslandStep::UnknownClimate:
        return "Unknown climate type " + std::to_string(event.first);
    case IslandStep::GetGelaendeData:
        return "GetGelaendeData";
    case IslandStep::GetMinenDetails:
        return "GetMinenDetails";
    case IslandStep::GetPflanzen:
        return "GetPflanzen";
    case IslandStep::GetAnbau:
        return "GetAnbau";
    case IslandStep::GetKontorID:
        return "GetKontorID";
    case IslandStep::NoCity:
        return "Keine Stadt auf Insel";
    case IslandStep::Players:
        return "Anzahl Spieler " + std::to_string(event.first);
    case IslandStep::CitySearch:
        return "STADT2 " + std::to_string(event.first) + " to " + std::to_string(event.second);
    case IslandStep::FirstCity:
        return "Stadt ist erste Stadt in Inselwelt";
    case IslandStep::FurtherCity:
        return "Stadt ist weitere Stadt in Inselwelt";
    case IslandStep::NoSize:
        return "The island has no size (width 0); the tile size stays";
    }
    // Reached only when step holds a value outside the enumerators, for instance after a cast; the
    // line is then empty.
    return {};
}

} // namespace TexGlobals
