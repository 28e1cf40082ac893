// Texture use over a list of islands: the sums, their order, the problem islands and a
// run that stops early.
#include "islandviews/texture_use.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <array>
#include <string>
#include <vector>

namespace {

using Counts = std::array<uint32_t, 5>;
using Tools::TileId;

// Builds small island files in the scratch folder, so the counting runs on real files whose tile
// contents are known exactly. Both tests start from the same three islands, and the position of a
// path in the list is the index that problemIslands reports.
class TextureUseRun : public ScratchFolder {
  protected:
    std::string Island(const std::string& name, std::vector<std::vector<uint16_t>> blocks) {
        Tools::IslandPlan plan;
        for (auto& ids : blocks) {
            // A braced list is evaluated left to right, so the size is read before ids is handed
            // over. The cast limits a block to 255 tiles.
            plan.tiles.push_back({0, 0, static_cast<uint8_t>(ids.size()), std::move(ids)});
        }
        Tools::WriteBytes(Path(name), Tools::BuildIsland(plan));
        return Path(name);
    }
    // Three islands; the first two use group 0x33 (the second in both of its chunks).
    std::vector<std::filesystem::path> ThreeIslands() {
        return {Island("a.scp",
                       {{TileId(0x0A, 0, 0), TileId(0x0A, 4, 1), TileId(0x21, 1, 5), TileId(0x33, 5, 5)}}),
                Island("b.scp", {{TileId(0x0A, 0, 0, 3), TileId(0x05, 3, 3), TileId(0x33, 0, 0)},
                                 {TileId(0x33, 0, 0)}}),
                Island("c.scp", {{TileId(0x05, 2, 2)}})};
    }
};

TEST_F(TextureUseRun, AddsTheIslandsUpInAscendingGroupOrder) {
    const std::vector<std::filesystem::path> paths = ThreeIslands();
    // The same expectations hold for one worker and for two, so the result may not depend on how
    // the islands are shared out.
    for (unsigned workers : {1u, 2u}) {
        const IslandViews::TextureUseResult result = IslandViews::CountTextureUse(paths, {}, workers);
        EXPECT_TRUE(result.outcome.Complete(paths.size()));
        // Island 1 holds 0x33 in two chunks yet is listed once; island 2 has no such tile.
        EXPECT_EQ(result.problemIslands, (std::vector<std::size_t>{0, 1})) << "once per island";

        const auto rows = IslandViews::TextureUseRows(result.counts);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].group, 0x05);
        EXPECT_EQ(rows[0].counts, (Counts{2, 1, 0, 0, 1}));
        EXPECT_EQ(rows[1].group, 0x0A);
        // The total comes first, then the four columns: island a gives one tile each to columns 1
        // and 2, and b's (0, 0, 3) adds a second to column 1, so 3 = 2 + 1.
        EXPECT_EQ(rows[1].counts, (Counts{3, 2, 1, 0, 0}));
        EXPECT_EQ(rows[2].group, 0x21);
        EXPECT_EQ(rows[2].counts, (Counts{1, 0, 0, 1, 0}));
        EXPECT_EQ(rows[3].group, 0x33);
        EXPECT_EQ(rows[3].counts, (Counts{3, 2, 0, 0, 1}));

        const auto cells = IslandViews::TextureUseCells(rows);
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_EQ(cells[0], (std::vector<std::string>{"ID", "Total", "1", "2", "3", "4"}));
        // Row 0 is the heading, so cells[2] belongs to rows[1].
        EXPECT_EQ(cells[2], (std::vector<std::string>{"0A", "3", "2", "1", "0", "0"}));
    }
    const IslandViews::TextureUseResult none = IslandViews::CountTextureUse({});
    EXPECT_TRUE(IslandViews::TextureUseRows(none.counts).empty());
    // With no rows the heading still remains.
    EXPECT_EQ(IslandViews::TextureUseCells({}).size(), 1u);
}

TEST_F(TextureUseRun, AnUnreadableIslandEndsTheRunWithTheCountsBeforeIt) {
    std::vector<std::filesystem::path> paths = ThreeIslands();
    // This path is never created, and it pushes b and c to places 2 and 3.
    paths.insert(paths.begin() + 1, Path("gone.scp"));
    for (unsigned workers : {1u, 2u}) {
        const IslandViews::TextureUseResult result = IslandViews::CountTextureUse(paths, {}, workers);
        EXPECT_EQ(result.outcome.islandsTaken, 1u);
        ASSERT_TRUE(result.outcome.failure);
        EXPECT_EQ(result.outcome.failure->file, Path("gone.scp"));
        EXPECT_EQ(result.problemIslands, std::vector<std::size_t>{0});
        const auto rows = IslandViews::TextureUseRows(result.counts);
        // Group 0x05 occurs only in b and c, so its absence shows that nothing after the failure
        // was added, even with a second worker.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].group, 0x0A);
        EXPECT_EQ(rows[0].counts, (Counts{2, 1, 1, 0, 0}));
    }
}

} // namespace
