// quarnite-cli upgrade-check, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CliUpgradeCheck : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The values are raw tiles with the texture in the high byte: 0x3304 is a tile of texture 33.
    std::string Island(const std::string& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }

    TempFolder dir_;
};

// The findings of each island of a JSON report, as "file: finding,finding".
std::vector<std::string> FindingsOf(const std::string& out, bool fileNameOnly) {
    // Text that is no JSON object gives a recorded failure and an empty list. The ASSERT macros
    // cannot be used here, as they need a function that returns void.
    std::vector<std::string> found;
    nlohmann::json root = nlohmann::json::parse(out, nullptr, false);
    if (!root.is_object()) {
        ADD_FAILURE() << out;
        return found;
    }
    for (nlohmann::json& island : root["islands"]) {
        std::vector<std::string> names;
        for (nlohmann::json& name : island["findings"]) {
            names.push_back(name.get<std::string>());
        }
        const std::filesystem::path file = island["file"].get<std::string>();
        // An island without findings becomes its name, a colon and a space, since nothing is
        // joined behind it.
        found.push_back((fileNameOnly ? file.filename().string() : file.string()) + ": " +
                        Joined(names, ","));
    }
    return found;
}

TEST_F(CliUpgradeCheck, ReportsEachIslandInListOrderAndChangesNoFile) {
    // 33 comes before CDCD here and CDCD before 74 in c.SCP, so the two files must list their
    // findings in opposite order. Version 2 leaves 0500 and 3204 alone.
    const std::string both = Island("isl/b/Alt.scp", {0x0500, 0x3304, 0xCDCD});
    Island("isl/a/Neu.scp", {0x0500, 0x3204});
    Island("isl/c.SCP", {0xCDCD, 0x7400});
    const std::string single = Island("extra/Einzeln.scp", {0x3700});
    const std::string before = ReadAll(both);

    const CliRun run = RunCli({"upgrade-check", single, dir_.filePath("isl")});
    // Findings are results, not errors, so the code stays 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each island by its path, one line per finding in the order found, or one saying there is none.
    const std::string moved = ": holds tiles of textures that version 2 moves to new IDs";
    const std::string cleared = ": holds the tile value 52685 (CDCD), which version 2 sets to 0";
    const std::string neu = dir_.filePath("isl/a/Neu.scp");
    const std::string c = dir_.filePath("isl/c.SCP");
    // The arguments keep their order, and inside the folder a comes before b, though b was written
    // first.
    const std::vector<std::string> expected = {single + moved, neu + ": nothing that version 2 changes",
                                               both + moved,   both + cleared,
                                               c + cleared,    c + moved};
    EXPECT_EQ(run.out, Joined(expected, "\n") + '\n');
    EXPECT_EQ(ReadAll(both), before);

    const CliRun json = RunCli({"upgrade-check", single, dir_.filePath("isl"), "--json"});
    ASSERT_EQ(json.exitCode, 0);
    EXPECT_EQ(FindingsOf(json.out, false),
              (std::vector<std::string>{single + ": moved", neu + ": ", both + ": moved,cleared",
                                        c + ": cleared,moved"}));
}

TEST_F(CliUpgradeCheck, NoIslandsAndUnreadableIslandsAreRefused) {
    std::filesystem::create_directories(dir_.filePath("empty"));
    // A folder without islands is an error here, while texture-use answers it with the bare
    // heading and code 0.
    const CliRun none = RunCli({"upgrade-check", dir_.filePath("empty")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "quarnite-cli: upgrade-check: no island files found\n");

    const std::string good = Island("a.scp", {0x0500});
    const std::string missing = dir_.filePath("missing.scp");
    // The missing file stands first, so the report on the good one shows that the run went on
    // after the failure.
    const CliRun run = RunCli({"upgrade-check", missing, good});
    EXPECT_EQ(run.exitCode, 1);
    // The island that cannot be read is named on stderr only; the others are reported.
    EXPECT_EQ(run.out, good + ": nothing that version 2 changes\n");
    // Only the start is compared, which leaves the wording of the reason open.
    EXPECT_TRUE(run.err.starts_with("quarnite-cli: " + missing + ": ")) << run.err;

    EXPECT_EQ(RunCli({"upgrade-check"}).exitCode, 2);
}

TEST_F(CliUpgradeCheck, TheDemoIslandsThatHoldChangedTilesAreNamed) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo"));
    const CliRun run = RunCli({"upgrade-check", "--json", dir_.filePath("demo/Islands")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Names are compared without their folder. Nordinsel stays in the list with no finding, so the
    // JSON holds islands that need no change too.
    EXPECT_EQ(FindingsOf(run.out, true),
              (std::vector<std::string>{"Klein.scp: cleared", "Nordinsel.scp: ", "Suedinsel.scp: moved"}));
}

} // namespace
