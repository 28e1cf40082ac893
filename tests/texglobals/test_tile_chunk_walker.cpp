// The GFXID chunk walk: which chunks it finds, and the rule that keeps it linear on
// files whose chunks overlap.
#include "tests/common/gfxid_reference.h"
#include "texglobals/tile_chunk_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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

std::vector<Handed> WalkAll(const Bytes& file, int32_t step, int64_t budget, int64_t* total = nullptr) {
    TexGlobals::TileChunkWalker walk(file.data(), static_cast<int64_t>(file.size()), step, budget);
    std::vector<Handed> chunks;
    TexGlobals::TileChunk chunk;
    while (walk.Next(chunk)) {
        chunks.push_back({chunk.position, chunk.tileCount, chunk.firstTile});
    }
    if (total != nullptr) {
        *total = walk.TilesHandedOver();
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
    // Without a budget every chunk is handed over whole: the chunks and their tile counts
    // are those of the plain walk, for both steps.
    std::mt19937 random(4711);
    for (int round = 0; round < 400; ++round) {
        const Bytes file = RandomTangle(random);
        for (const int32_t step : {5, 10}) {
            std::vector<Handed> expected;
            GfxidReference::Walk(file, step, static_cast<int64_t>(file.size()) - 20, [&](int64_t p) {
                expected.push_back({p, GfxidReference::TileCount(file, p), 0});
                return true;
            });
            const std::vector<Handed> got = WalkAll(file, step, std::numeric_limits<int64_t>::max());
            ASSERT_EQ(got.size(), expected.size()) << "round " << round << ", step " << step;
            for (std::size_t c = 0; c < got.size(); ++c) {
                EXPECT_EQ(got[c].position, expected[c].position);
                EXPECT_EQ(got[c].tileCount, expected[c].tileCount);
                EXPECT_EQ(got[c].firstTile, 0);
            }
        }
    }
}

TEST(TileChunkWalker, PastTheBudgetLeavesOutOnlyTilesAnEarlierChunkHandedOver) {
    std::mt19937 random(1848);
    for (int round = 0; round < 400; ++round) {
        const Bytes file = RandomTangle(random);
        const std::vector<Handed> whole = WalkAll(file, 5, std::numeric_limits<int64_t>::max());
        for (const int64_t budget : {int64_t{0}, int64_t{40}, int64_t{300}}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", budget " + std::to_string(budget));
            int64_t total = 0;
            const std::vector<Handed> chunks = WalkAll(file, 5, budget, &total);
            // The same chunks with the same claims; only where they start differs.
            ASSERT_EQ(chunks.size(), whole.size());
            std::vector<bool> handed(file.size() + 2, false); // by the tile's first byte
            int64_t sum = 0;
            for (std::size_t c = 0; c < chunks.size(); ++c) {
                const Handed& chunk = chunks[c];
                EXPECT_EQ(chunk.position, whole[c].position);
                EXPECT_EQ(chunk.tileCount, whole[c].tileCount);
                ASSERT_LE(chunk.firstTile, chunk.tileCount);
                for (int64_t i = 0; i < chunk.tileCount; ++i) {
                    const auto at = static_cast<std::size_t>(chunk.position + 22 + 2 * i);
                    if (i < chunk.firstTile) {
                        EXPECT_TRUE(handed[at]) << "tile at " << at << " of the chunk at " << chunk.position;
                    } else {
                        handed[at] = true;
                    }
                }
                sum += chunk.tileCount - chunk.firstTile;
            }
            EXPECT_EQ(total, sum);
            EXPECT_LE(total, budget + static_cast<int64_t>(file.size()));
        }
    }
}

TEST(TileChunkWalker, WithinTheBudgetOverlappingChunksAreHandedOverWhole) {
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
    const int64_t first = (200 - 22) / 2;
    for (const std::size_t second : {std::size_t{40}, std::size_t{41}}) {
        SCOPED_TRACE(second);
        const int64_t both = first + (200 - static_cast<int64_t>(second) - 22) / 2;
        const std::vector<Handed> within = WalkAll(twoChunks(second), 5, both);
        ASSERT_EQ(within.size(), 2u);
        EXPECT_EQ(within[1].firstTile, 0);
        // One tile over the budget: at an even offset all of the second chunk's tiles were
        // handed over with the first one, at an odd offset none.
        const std::vector<Handed> past = WalkAll(twoChunks(second), 5, both - 1);
        ASSERT_EQ(past.size(), 2u);
        EXPECT_EQ(past[1].firstTile, second % 2 == 0 ? past[1].tileCount : 0);
    }
}

} // namespace
