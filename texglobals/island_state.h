#pragma once
// The state of the island open for inspection: its per-tile layers, its mining
// sites, deposits and cities, and the per-crop flags.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TexGlobals {

constexpr int IslandGridSize = 401; // rows and columns 0..400

// Five 401 x 401 layers indexed [row][column]. About 800 kB, so it lives on the heap.
struct IslandGrid {
    template <typename T> using Layer = std::array<std::array<T, IslandGridSize>, IslandGridSize>;
    Layer<uint16_t> TileTexture{};  // tile ID with the rotation bits cleared
    Layer<uint8_t> TileRotation{};  // rotation code 0..3
    Layer<uint16_t> TileImage{};    // position of the tile picture in the window's image list
    Layer<uint8_t> TileFertility{}; // 0..10
    Layer<uint8_t> TileHeight{};    // 0..255

    // A grid takes a large page of its own where the system has them: a new state's
    // layers then fault in once, not some 270 times.
    static void* operator new(std::size_t size);
    static void operator delete(void* grid) noexcept;
};

// One mining site (from BERGWERK2) or one deposit (from OCCUR).
struct MineRecord {
    float Across = 0.0f;
    float Down = 0.0f;
    uint8_t Orientation = 0; // mining sites only
    uint32_t TypeCode = 0;   // deposits only
};

struct CityRecord {
    std::string Name; // at most 80 characters, raw bytes
    uint16_t XRel = 0;
    uint16_t YRel = 0;
    uint32_t Size = 0;
    int32_t FilePosition = 0; // offset of the city's STADT2 chunk
    int32_t Player = 0;       // counted from 1
};

constexpr int CropCount = 13;
// The crop names exactly as island files store them (Windows-1252; entry 11 holds 0xC4).
extern const std::array<std::string, CropCount> CropNames;

std::unique_ptr<MineRecord> NewMineRecord();
std::unique_ptr<CityRecord> NewCityRecord();

} // namespace TexGlobals
