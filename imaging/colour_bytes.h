#pragma once
// The three bytes of every display colour in the order RgbPicture stores them
// (red first), so pixel loops copy three bytes per index instead of unpacking.
#include <array>
#include <cstdint>

namespace Imaging {

using RgbTable = std::array<uint8_t, 256 * 3>;

inline RgbTable RgbBytes(const std::array<uint32_t, 256>& displayColours) {
    RgbTable bytes{};
    for (std::size_t i = 0; i < 256; ++i) {
        const uint32_t c = displayColours[i];
        bytes[3 * i] = static_cast<uint8_t>(c & 0xFF);
        bytes[3 * i + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
        bytes[3 * i + 2] = static_cast<uint8_t>((c >> 16) & 0xFF);
    }
    return bytes;
}

} // namespace Imaging
