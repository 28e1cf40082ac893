#pragma once
// The game's problem textures: four texture groups whose textures are identical with
// another group's. Archive version 2 moves their tiles onto that group; the texture
// scan counts islands that use them, and "problems" in a group list means them.
#include <array>
#include <cstdint>

namespace TexGlobals {

struct ProblemGroup {
    uint8_t group;  // the duplicate
    uint8_t sameAs; // the group whose texture it repeats, where version 2 moves its tiles
};

inline constexpr std::array<ProblemGroup, 4> ProblemGroups = {{{0x33, 0x32}, {0x36, 0x35}, {0x37, 0x35}, {0x74, 0x73}}};

// The group a tile of this group moves to in version 2, or 0 when group is no problem group.
constexpr uint8_t SameAsGroup(int64_t group) {
    for (const ProblemGroup& p : ProblemGroups) {
        if (p.group == group) {
            return p.sameAs;
        }
    }
    return 0;
}

constexpr bool IsProblemGroup(int64_t group) {
    return SameAsGroup(group) != 0;
}

} // namespace TexGlobals
