// The GFXID chunk walk: which chunks it finds, and the first tile of each that no
// earlier chunk claimed, which keeps the scans that read a tile once linear.
#include "tests/common/gfxid_reference.h"
#include "texglobals/tile_chunk_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using GfxidReference::Bytes;

struct Handed {
    int64_t position;
    int64_t tileCount;
    int64_t firstTile;
};

std::vector<Handed> WalkAll(const Bytes& file, int32_t step) {
    TexGlobals::TileChunkWalker walk(file.data(), static_cast<int64_t>(file.size()), step);
    std::vector<Handed> chunks;
    TexGlobals::TileChunk chunk;
    while (walk.Next(chunk)) {
        chunks.push_back({chunk.position, chunk.tileCount, chunk.firstTile});
    }
    return chunks;
}

// Files made of tags, length fields and tile bytes in random order: chunks inside chunks,
// at both byte parities, claiming nothing, a few tiles or the rest of the file.
Bytes RandomTangle(std::mt19937& random) {
    Bytes file(random() % 400);
    for (uint8_t& b : file) {
        b = static_cast<uint8_t>(random() % 4 == 0 ? 0x47 : random() % 256);
    }
    const int tags = static_cast<int>(random() % 30);
    for (int t = 0; t < tags && file.size() > 20; ++t) {
        const std::size_t at = random() % (file.size() - 4);
        std::copy_n("GFXID", 5, file.begin() + static_cast<std::ptrdiff_t>(at));
        const uint32_t lengths[] = {0x7FFFFFFFu, 0x80000000u, 6, 7, static_cast<uint32_t>(6 + random() % 80)};
        const uint32_t length = lengths[random() % std::size(lengths)];
        for (std::size_t k = 0; k < 4 && at + 12 + k < file.size(); ++k) {
            file[at + 12 + k] = static_cast<uint8_t>(length >> (8 * k));
        }
    }
    return file;
}

TEST(TileChunkWalker, FindsTheChunksOfTheStepByStepWalk) {
    // The chunks and their tile counts are those of the plain walk, for both steps.
    std::mt19937 random(4711);
    for (int round = 0; round < 400; ++round) {
        const Bytes file = RandomTangle(random);
        for (const int32_t step : {5, 10}) {
            std::vector<Handed> expected;
            GfxidReference::Walk(file, step, static_cast<int64_t>(file.size()) - 20, [&](int64_t p) {
                expected.push_back({p, GfxidReference::TileCount(file, p), 0});
                return true;
            });
            const std::vector<Handed> got = WalkAll(file, step);
            ASSERT_EQ(got.size(), expected.size()) << "round " << round << ", step " << step;
            for (std::size_t c = 0; c < got.size(); ++c) {
                EXPECT_EQ(got[c].position, expected[c].position);
                EXPECT_EQ(got[c].tileCount, expected[c].tileCount);
            }
        }
    }
}

TEST(TileChunkWalker, FirstTileLeavesOutOnlyTilesAnEarlierChunkClaimed) {
    std::mt19937 random(1848);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Bytes file = RandomTangle(random);
        // Every tile from firstTile on is claimed here for the first time; every tile before
        // it was claimed by an earlier chunk. So the tiles read from firstTile on are each
        // tile claimed at all, once.
        std::vector<bool> claimed(file.size() + 2, false); // by the tile's first byte
        int64_t read = 0;
        for (const Handed& chunk : WalkAll(file, 5)) {
            ASSERT_LE(chunk.firstTile, chunk.tileCount);
            for (int64_t i = 0; i < chunk.tileCount; ++i) {
                const auto at = static_cast<std::size_t>(chunk.position + 22 + 2 * i);
                EXPECT_EQ(claimed[at], i < chunk.firstTile)
                    << "tile at " << at << " of the chunk at " << chunk.position;
                claimed[at] = true;
            }
            read += chunk.tileCount - chunk.firstTile;
        }
        EXPECT_EQ(read, std::count(claimed.begin(), claimed.end(), true));
    }
}

TEST(TileChunkWalker, AChunkAmongTheTilesOfAnotherAtItsParityStartsBehindThem) {
    // Two chunks that claim the rest of a 200-byte file, the second among the first one's tiles.
    const auto twoChunks = [](std::size_t second) {
        Bytes file(200, 0x11);
        for (const std::size_t at : {std::size_t{0}, second}) {
            std::copy_n("GFXID", 5, file.begin() + static_cast<std::ptrdiff_t>(at));
            const uint8_t rest[] = {0xFF, 0xFF, 0xFF, 0x7F};
            std::copy_n(rest, 4, file.begin() + static_cast<std::ptrdiff_t>(at + 12));
        }
        return file;
    };
    for (const std::size_t second : {std::size_t{40}, std::size_t{41}}) {
        SCOPED_TRACE(second);
        const std::vector<Handed> chunks = WalkAll(twoChunks(second), 5);
        ASSERT_EQ(chunks.size(), 2u);
        EXPECT_EQ(chunks[1].tileCount, (200 - static_cast<int64_t>(second) - 22) / 2);
        // At an even offset the first chunk claimed all of the second one's tiles, at an
        // odd offset none.
        EXPECT_EQ(chunks[1].firstTile, second % 2 == 0 ? chunks[1].tileCount : 0);
    }
}

} // namespace
