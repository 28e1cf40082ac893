#pragma once
// The three scans of an island's GFXID chunks written out step by step, as plainly as
// possible: the texture scan (counts, highest group, problem groups, tile layers), the
// palette scan and the upgrade check. No fast paths and no limit on overlapping chunks,
// so they take quadratic time on hostile files: for small test files only. The scans
// of the program must give exactly these results on every file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GfxidReference {

using Bytes = std::vector<uint8_t>;
using Counts = std::array<uint32_t, 5>;

constexpr int LayerSide = 401;

// The byte at i; 0 outside the file.
inline int ByteAt(const Bytes& file, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(file.size()) ? file[static_cast<std::size_t>(i)] : 0;
}
inline int WordAt(const Bytes& file, int64_t i) {
    return ByteAt(file, i) + 256 * ByteAt(file, i + 1);
}
inline int32_t SignedDWordAt(const Bytes& file, int64_t i) {
    const uint32_t v =
        static_cast<uint32_t>(WordAt(file, i)) + (static_cast<uint32_t>(WordAt(file, i + 2)) << 16);
    return static_cast<int32_t>(v);
}

// "GFXID" from pos on: the first byte must lie below limit, the others follow it.
inline int64_t FindTag(const Bytes& file, int64_t pos, int64_t limit) {
    const std::string tag = "GFXID";
    while (pos < limit) {
        bool same = true;
        for (std::size_t k = 0; k < tag.size(); ++k) {
            const int64_t at = pos + static_cast<int64_t>(k);
            same = same && at < static_cast<int64_t>(file.size()) && ByteAt(file, at) == tag[k];
        }
        if (same) {
            return pos;
        }
        ++pos;
    }
    return pos;
}

// Tiles of the chunk at p: (L - 6) div 2, but only those whose two bytes lie in the file.
inline int64_t TileCount(const Bytes& file, int64_t p) {
    const int64_t claimed = (int64_t{SignedDWordAt(file, p + 12)} - 6) / 2;
    const int64_t present = (static_cast<int64_t>(file.size()) - (p + 22)) / 2;
    return std::max<int64_t>(std::min(claimed, present), 0);
}

// Calls chunk(p) for every chunk the walk reads, searching below searchLimit and
// resuming `step` bytes behind each tag; chunk returns false to end the walk.
template <class Chunk> void Walk(const Bytes& file, int64_t step, int64_t searchLimit, Chunk chunk) {
    const auto f = static_cast<int64_t>(file.size());
    int64_t p = 0;
    do {
        p = FindTag(file, p, searchLimit);
        if (p < f - 20) {
            if (!chunk(p)) {
                return;
            }
            p += step;
        }
    } while (p < f - 21);
}

// The quarter of its texture a tile comes from, by the ranges of its low byte; 0 for none.
inline int KindOf(int b) {
    const auto in = [b](int low, int high) { return b >= low && b <= high; };
    if (in(0, 11) || in(32, 43) || in(64, 75)) {
        return 1;
    }
    if (in(96, 107) || in(128, 139) || in(160, 171)) {
        return 2;
    }
    if (in(12, 23) || in(44, 55) || in(76, 87)) {
        return 3;
    }
    if (in(108, 119) || in(140, 151) || in(172, 183)) {
        return 4;
    }
    return 0;
}

struct TextureScan {
    std::array<Counts, 256> counts{};
    int maxGroup = 0;
    bool problemGroup = false;
    uint64_t tilesRead = 0;
    // The layers, row by row (row * LayerSide + column); filled only with showResults.
    std::vector<uint16_t> texture = std::vector<uint16_t>(LayerSide * LayerSide, 0);
    std::vector<uint8_t> rotation = std::vector<uint8_t>(LayerSide * LayerSide, 0);
};

inline TextureScan ScanTextures(const Bytes& file, bool showResults) {
    TextureScan out;
    int kind = 0;
    // The island buffer holds the file and one zero byte: the search runs to its highest index.
    Walk(file, 5, static_cast<int64_t>(file.size()), [&](int64_t p) {
        const int64_t n = TileCount(file, p);
        if (showResults) {
            const int x0 = WordAt(file, p + 16);
            const int y0 = WordAt(file, p + 18);
            const int wb = ByteAt(file, p + 20);
            for (int64_t i = 0; i < n && wb > 0; ++i) {
                int id = WordAt(file, p + 22 + 2 * i);
                if (id > 40500) {
                    id = 0;
                }
                const int64_t row = y0 + i / wb;
                const int64_t col = x0 + i % wb;
                if (row < LayerSide && col < LayerSide) {
                    out.texture[static_cast<std::size_t>(row * LayerSide + col)] =
                        static_cast<uint16_t>(id - id % 4);
                    out.rotation[static_cast<std::size_t>(row * LayerSide + col)] =
                        static_cast<uint8_t>(id % 4);
                }
            }
        }
        for (int64_t i = 0; i < n; ++i) {
            int id = WordAt(file, p + 22 + 2 * i);
            if (id > 0x9FFF) {
                id = 0xA000;
            }
            const int g = id / 256;
            if (!showResults && (g == 0x33 || g == 0x36 || g == 0x37 || g == 0x74)) {
                out.problemGroup = true;
            }
            if (KindOf(id % 256) != 0) {
                kind = KindOf(id % 256);
            }
            out.counts[static_cast<std::size_t>(g)][0] += 1;
            if (kind != 0) {
                out.counts[static_cast<std::size_t>(g)][static_cast<std::size_t>(kind)] += 1;
            }
            out.maxGroup = std::max(out.maxGroup, g);
        }
        out.tilesRead += static_cast<uint64_t>(n);
        return true;
    });
    return out;
}

// Whether a tile's texture (its high byte) has palette in table; stops after the first
// chunk that holds one.
inline bool UsesPalette(const Bytes& file, int palette, const std::array<uint16_t, 1001>& table) {
    bool found = false;
    Walk(file, 10, static_cast<int64_t>(file.size()) - 20, [&](int64_t p) {
        for (int64_t i = 0; i < TileCount(file, p); ++i) {
            if (table[static_cast<std::size_t>(WordAt(file, p + 22 + 2 * i) / 256)] == palette) {
                found = true;
            }
        }
        return !found;
    });
    return found;
}

constexpr int ClearedLine = 224; // the value 52685 was cleared
constexpr int MovedLine = 225;   // a tile of a group that moves

struct UpgradeCheck {
    std::vector<int> lines; // 224 and 225, each at most once, in the order first met
    Bytes copy;             // the file as the check leaves it
};

inline UpgradeCheck CheckUpgrade(const Bytes& file) {
    UpgradeCheck out;
    out.copy = file;
    Bytes& copy = out.copy;
    const auto note = [&out](int line) {
        if (std::find(out.lines.begin(), out.lines.end(), line) == out.lines.end()) {
            out.lines.push_back(line);
        }
    };
    // The search's limit is the file length - 20; a negative limit means the copy's highest index.
    const auto f = static_cast<int64_t>(file.size());
    Walk(copy, 10, f - 20 < 0 ? f : f - 20, [&](int64_t p) {
        // The length field is read from the copy, as earlier chunks left it.
        const int64_t n = TileCount(copy, p);
        for (int64_t i = 0; i < n; ++i) {
            const auto at = static_cast<std::size_t>(p + 22 + 2 * i);
            int v = copy[at] + 256 * copy[at + 1];
            if (v == 52685) {
                copy[at] = 0;
                copy[at + 1] = 0;
                v = 0;
                note(ClearedLine);
            }
            const int group = v / 256;
            const int moved = group == 0x33                    ? 0x32
                              : group == 0x36 || group == 0x37 ? 0x35
                              : group == 0x74                  ? 0x73
                                                               : 0;
            if (moved != 0) {
                copy[at + 1] = static_cast<uint8_t>(moved);
                note(MovedLine);
            }
        }
        return true;
    });
    return out;
}

} // namespace GfxidReference
