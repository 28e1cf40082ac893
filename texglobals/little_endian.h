#pragma once
// Eight bytes as one little-endian value, whatever the byte order of the machine: the
// tile scans read four 16-bit tile IDs at a time this way.
#include <bit>
#include <cstdint>
#include <cstring>

namespace TexGlobals {

inline uint64_t LittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
    }
    return value;
}

} // namespace TexGlobals
