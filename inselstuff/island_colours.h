#pragma once
// The colours with which height and fertility maps are drawn.
#include <array>
#include <cstdint>

namespace InselStuff {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct IslandColours {
    std::array<Rgb, 256> HeightColours{};   // one per height 0..255
    std::array<Rgb, 11> FertilityColours{}; // one per fertility 0..10
};

IslandColours InitIslandColours();
// The tables, built once on first use and never changed.
const IslandColours& IslandColourTables();

} // namespace InselStuff
