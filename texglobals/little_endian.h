#pragma once
// Little-endian values of the game's files read from bytes, whatever the byte order of
// the machine. The caller makes sure the bytes are there.
#include <bit>
#include <cstdint>
#include <cstring>

namespace TexGlobals {

inline uint16_t LittleEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

// The tile scans read four 16-bit tile IDs at a time this way.

inline uint64_t LittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        // The byte swap spelt out; compilers turn it into their one instruction.
        uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k) {
            swapped = (swapped << 8) | ((value >> (8 * k)) & 0xFF);
        }
        value = swapped;
    }
    return value;
}

} // namespace TexGlobals
