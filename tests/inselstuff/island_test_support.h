#pragma once
// Helpers shared by the island tests: put writer-built bytes into the island buffer,
// and fingerprint layers to prove a reader touched only the one it should.
#include "inselstuff/island_file.h"
#include "texglobals/island_progress.h"
#include "texglobals/state.h"
#include "tools/game_file_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IslandTest {

// A reader's progress events as the memo lines they stand for.
inline std::vector<std::string> LogLines(const std::vector<TexGlobals::IslandProgress>& log) {
    std::vector<std::string> lines;
    for (const TexGlobals::IslandProgress& event : log) {
        lines.push_back(TexGlobals::IslandProgressLine(event));
    }
    return lines;
}

inline void Load(TexGlobals::State& s, const Tools::Bytes& bytes) {
    InselStuff::LoadIslandBytes(s, bytes.data(), bytes.size());
}

// Fills every layer with a pattern that a stray write would disturb.
inline void FillLayers(TexGlobals::IslandGrid& grid) {
    for (int r = 0; r < TexGlobals::IslandGridSize; ++r) {
        for (int c = 0; c < TexGlobals::IslandGridSize; ++c) {
            const auto v = static_cast<uint16_t>(r * 7 + c * 13 + 1);
            grid.TileTexture[r][c] = v;
            grid.TileRotation[r][c] = static_cast<uint8_t>(v & 3);
            grid.TileImage[r][c] = static_cast<uint16_t>(v ^ 0x5A5A);
            grid.TileFertility[r][c] = static_cast<uint8_t>(v % 11);
            grid.TileHeight[r][c] = static_cast<uint8_t>(v * 3);
        }
    }
}

// Counts cells of a layer that satisfy pred(row, column, value).
template <typename Layer, typename Pred> int CountCells(const Layer& layer, Pred pred) {
    int n = 0;
    for (int r = 0; r < TexGlobals::IslandGridSize; ++r) {
        for (int c = 0; c < TexGlobals::IslandGridSize; ++c) {
            if (pred(r, c, layer[r][c])) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace IslandTest
