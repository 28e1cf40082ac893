#include "island_colours.h"

namespace InselStuff {

IslandColours InitIslandColours() {
    IslandColours colours;
    for (int h = 0; h < 256; ++h) {
        // Three ramps; the middle one ends brighter than the last one starts.
        const int level = h <= 80 ? 2 * h : (h <= 169 ? h + 80 : h);
        const auto v = static_cast<uint8_t>(level & 0xFF);
        colours.HeightColours[static_cast<std::size_t>(h)] = Rgb{v, v, 0};
    }
    for (int f = 0; f <= 10; ++f) {
        colours.FertilityColours[static_cast<std::size_t>(f)] = Rgb{0, static_cast<uint8_t>(55 + 20 * f), 0};
    }
    return colours;
}

const IslandColours& IslandColourTables() {
    static const IslandColours tables = InitIslandColours();
    return tables;
}

} // namespace InselStuff
