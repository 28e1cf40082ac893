#pragma once
// Small helpers shared by the imaging tests: colour tables whose entries differ in all
// three channels (so a swapped byte order shows), and pixel blocks.
#include "imaging/texture_render.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <random>

namespace ImagingTest {

constexpr uint8_t RedOf(int i) { return static_cast<uint8_t>(i); }
constexpr uint8_t GreenOf(int i) { return static_cast<uint8_t>(255 - i); }
constexpr uint8_t BlueOf(int i) { return static_cast<uint8_t>((i * 7 + 3) & 255); }

// Display colour: red in the low byte; the fourth byte is set to show it is ignored.
inline Imaging::ColourTable DistinctDisplayColours() {
    Imaging::ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = uint32_t{RedOf(i)} | (uint32_t{GreenOf(i)} << 8) |
                                               (uint32_t{BlueOf(i)} << 16) | (0x5Au << 24);
    }
    return colours;
}

// The same colours as the archive stores them: blue in the low byte.
inline Imaging::ColourTable DistinctRawColours() {
    Imaging::ColourTable colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = uint32_t{BlueOf(i)} | (uint32_t{GreenOf(i)} << 8) |
                                               (uint32_t{RedOf(i)} << 16) | (0x5Au << 24);
    }
    return colours;
}

inline QRgb EntryColour(int index) { return qRgb(RedOf(index), GreenOf(index), BlueOf(index)); }

inline Imaging::PixelBlock RandomBlock(unsigned seed) {
    std::mt19937 random(seed);
    Imaging::PixelBlock block{};
    for (auto& b : block) {
        b = static_cast<uint8_t>(random() & 0xFF);
    }
    return block;
}

inline uint8_t BlockAt(const Imaging::PixelBlock& block, int row, int column) {
    return block[static_cast<std::size_t>(row * 256 + column)];
}

} // namespace ImagingTest
