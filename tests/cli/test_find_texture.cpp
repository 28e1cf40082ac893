// quarnite-cli find-texture and texture-use --by-island, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Tools::TileId;

class CliFindTexture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    TempFolder dir_;
};

// The cells in each form: the plain lines, the CSV rows and the JSON objects name the same
// cells, the island by the path it was found under.
TEST_F(CliFindTexture, ListsTheCellsInEachForm) {
    const std::string island =
        WriteTileIsland(dir_.filePath("a,b.scp"), {TileId(0x0A, 0, 0), TileId(0x33, 1, 0, 3),
                                                   TileId(0x0B, 0, 0), TileId(0x36, 2, 2, 1)});
    const CliRun plain = RunCli({"find-texture", "problems", island});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, island + "\t0\t1\t3320\t3\n" + island + "\t0\t3\t3648\t1\n");
    EXPECT_EQ(plain.err, "2 cells on 1 of 1 island\n");

    const std::string csv = dir_.filePath("cells.csv");
    const CliRun toFile = RunCli({"find-texture", "0a,36", island, "--csv", csv});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    EXPECT_EQ(ReadAll(csv), "island,row,column,tile,rotation\n\"" + island + "\",0,0,0A00,0\n\"" + island +
                                "\",0,3,3648,1\n");

    const CliRun json = RunCli({"find-texture", "33", island, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(json.err.empty());
    nlohmann::json object = nlohmann::json::parse(json.out, nullptr, false);
    EXPECT_EQ(object["islands"], 1);
    EXPECT_EQ(object["cells"],
              nlohmann::json::array(
                  {{{"island", island}, {"row", 0}, {"column", 1}, {"tile", "3320"}, {"rotation", 3}}}));
}

// What the map's layers hold, not what the scan counts: an ID above 40500 is stored as 0,
// and a cell that two chunks give is one cell (the later chunk's tile).
TEST_F(CliFindTexture, FindsWhatTheLayersHold) {
    Tools::IslandPlan plan;
    plan.tiles = {{0, 0, 2, {TileId(0x33, 0, 0), 0xA000}},
                  {0, 0, 1, {TileId(0x36, 0, 0)}},
                  {5, 0, 1, {TileId(0x36, 0, 0)}}};
    const std::string island = dir_.filePath("overlap.scp");
    Tools::WriteBytes(island, Tools::BuildIsland(plan));
    EXPECT_EQ(RunCli({"texture-use", island}).out,
              "ID,Total,1,2,3,4\n33,1,1,0,0,0\n36,2,2,0,0,0\nA0,1,1,0,0,0\n");
    EXPECT_EQ(RunCli({"find-texture", "problems", island}).out,
              island + "\t0\t0\t3600\t0\n" + island + "\t0\t5\t3600\t0\n");
    const CliRun high = RunCli({"find-texture", "A0", island});
    EXPECT_EQ(high.exitCode, 0);
    EXPECT_TRUE(high.out.empty());
    // The stored 0 is group 00, as is every cell no chunk filled.
    EXPECT_EQ(RunCli({"find-texture", "00", island}).err,
              std::to_string(64 * 64 - 2) + " cells on 1 of 1 island\n");
}

TEST_F(CliFindTexture, RefusesAGroupTextAndListsNothingForAGroupNoIslandHolds) {
    const std::string island = WriteTileIsland(dir_.filePath("a.scp"), {TileId(0x0A, 0, 0)});
    for (const char* groups : {"ZZ", "", "1A,", "100", "Problems", "0A;0B"}) {
        const CliRun run = RunCli({"find-texture", groups, island});
        EXPECT_EQ(run.exitCode, 2) << groups;
        EXPECT_TRUE(run.out.empty()) << groups;
    }
    const CliRun none = RunCli({"find-texture", "74", island});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ(none.err, "0 cells on 0 of 1 island\n");
    const CliRun noJson = RunCli({"find-texture", "74", island, "--json"});
    EXPECT_EQ(nlohmann::json::parse(noJson.out, nullptr, false),
              (nlohmann::json{{"cells", nlohmann::json::array()}, {"islands", 1}}));
    EXPECT_EQ(RunCli({"find-texture", "0A", dir_.filePath("gone.scp")}).exitCode, 1);
}

// On the demo islands the layers and the scan agree: each island's cells of a group are its
// tiles of that group, and the rows per island add up to the totals.
TEST_F(CliFindTexture, DemoIslandsAgreeWithTextureUseByIsland) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo"));
    const std::string islands = dir_.filePath("demo/Islands");
    const CliRun byIsland = RunCli({"texture-use", "--by-island", islands});
    ASSERT_EQ(byIsland.exitCode, 0) << byIsland.err;
    std::vector<std::string> lines = NonEmptyLines(byIsland.out);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.front(), "island,group,total,1,2,3,4");
    lines.erase(lines.begin());
    std::map<std::string, std::vector<int64_t>> sums;
    for (const std::string& line : lines) {
        const std::vector<std::string> cells = Split(line, ',');
        ASSERT_EQ(cells.size(), 7u) << line;
        std::vector<int64_t>& sum = sums[cells[1]];
        sum.resize(5);
        for (std::size_t k = 0; k < 5; ++k) {
            sum[k] += std::stoll(cells[2 + k]);
        }
        if (cells[1] == "A0") {
            continue; // stored as 0 in the layers
        }
        const CliRun found = RunCli({"find-texture", cells[1], cells[0]});
        EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), std::stoll(cells[2])) << line;
    }
    std::vector<std::string> totals = NonEmptyLines(RunCli({"texture-use", islands}).out);
    ASSERT_FALSE(totals.empty());
    totals.erase(totals.begin());
    ASSERT_EQ(totals.size(), sums.size());
    for (const std::string& total : totals) {
        const std::vector<std::string> cells = Split(total, ',');
        std::vector<std::string> summed{cells[0]};
        for (int64_t v : sums[cells[0]]) {
            summed.push_back(std::to_string(v));
        }
        EXPECT_EQ(Joined(summed, ","), total);
    }
    // The JSON form holds the same rows.
    nlohmann::json json =
        nlohmann::json::parse(RunCli({"texture-use", "--by-island", "--json", islands}).out, nullptr, false);
    nlohmann::json& perIsland = json["islands"];
    ASSERT_EQ(perIsland.size(), 3u);
    nlohmann::json& first = perIsland[0];
    const std::vector<std::string> row = Split(lines[0], ',');
    EXPECT_EQ(first["island"], row[0]);
    nlohmann::json& group = first["groups"][0];
    EXPECT_EQ(group["group"], row[1]);
    EXPECT_EQ(group["total"], std::stoi(row[2]));
    EXPECT_EQ(group["quarters"], nlohmann::json::array({std::stoi(row[3]), std::stoi(row[4]),
                                                        std::stoi(row[5]), std::stoi(row[6])}));
}

} // namespace
