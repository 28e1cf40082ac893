#pragma once
// The INSEL size fields and the INFO chunk of an island file.
#include "texglobals/state.h"

#include <cstdint>

namespace InselStuff {

// Climates 0..5 name an item of the climate list: Polar, Tundra, Nord, Prärie, Dschungel, Steppe.
constexpr int ClimateCount = 6;

struct IslandHeader {
    uint16_t width = 0;
    uint16_t secondSize = 0;
    uint16_t thirdValue = 0;
    uint8_t climate = 0;    // below ClimateCount; a larger value is the caller's to report
    uint8_t kontorFlag = 0; // nonzero: the settlement read looks for KONTORID
    uint8_t byte18 = 0;
    uint8_t byte21 = 0;
    uint16_t word22 = 0;
    int32_t dword24 = 0;
    int32_t infoPosition = 0; // where the settlement read's next search starts
};

// Reads the header from IslandBuffer (searching up to IslandFileLength) and sets
// IslandClimate. A missing INFO chunk reads as zeros, so climate 0.
IslandHeader ReadIslandHeader(TexGlobals::State& s);

} // namespace InselStuff
