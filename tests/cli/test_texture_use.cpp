// quarnite-cli texture-use, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <sys/stat.h>

namespace {

using Tools::TileId;

class CliTextureUse : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // The returned path is the one the tests hand to the program and expect back in its messages.
    std::string Island(const std::string& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }
    TempFolder dir_;
};

TEST_F(CliTextureUse, PrintsTheTableAndNamesProblemIslands) {
    // 0A is spread over this file and isl/b.scp, so its total of 2 shows that counts add up across
    // islands: tile 3,3 here falls in quarter 4 and tile 0,0 there in quarter 1.
    const std::string single =
        Island("Einzeln.scp", {TileId(0x74, 0, 0), TileId(0x74, 0, 0), TileId(0x0A, 3, 3)});
    Island("isl/b.scp", {TileId(0x0A, 0, 0), TileId(0x21, 4, 1)});
    Island("isl/sub/A.SCP", {TileId(0x36, 0, 4)});
    // The scan goes by extension: .SCP in capitals in a subfolder counts, while this .txt holds an
    // island too and must leave no 0B row in the table.
    Island("isl/notes.txt", {TileId(0x0B, 0, 0)});

    const CliRun run = RunCli({"texture-use", single, dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ID,Total,1,2,3,4\n0A,2,1,0,0,1\n21,1,0,1,0,0\n36,1,0,0,1,0\n74,2,2,0,0,0\n");
    // One line per island, not per tile: the first file holds two tiles of 74 and is named once.
    // isl/b.scp holds only 0A and 21 and is not named.
    EXPECT_EQ(run.err, "quarnite-cli: " + single + ": uses a texture identical to another one\n" +
                           "quarnite-cli: " + dir_.filePath("isl/sub/A.SCP") +
                           ": uses a texture identical to another one\n");

    // --csv writes the same table whole into the file and prints nothing.
    const std::string csv = dir_.filePath("out/use.csv");
    // The out folder was never made, and the program must fail rather than make it.
    const CliRun toFile = RunCli({"texture-use", "--csv", csv, single, dir_.filePath("isl")});
    EXPECT_EQ(toFile.exitCode, 1) << "the folder of FILE does not exist";
    const CliRun written =
        RunCli({"texture-use", single, dir_.filePath("isl"), "--csv", dir_.filePath("use.csv")});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(written.out.empty());
    EXPECT_EQ(ReadAll(dir_.filePath("use.csv")), run.out);
}

TEST_F(CliTextureUse, AnEmptyFolderGivesTheHeaderAlone) {
    const CliRun run = RunCli({"texture-use", dir_.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ID,Total,1,2,3,4\n");
}

TEST_F(CliTextureUse, AFileThatCannotBeReadIsLeftOutAndTheRunFails) {
    const std::string good = Island("a.scp", {TileId(0x0A, 0, 0)});
    const std::string missing = dir_.filePath("gone.scp");
    const std::string csv = dir_.filePath("use.csv");
    // The island that can be read still reaches the CSV although the exit code is 1, so a caller
    // must look at the code to know that the table is short.
    const CliRun run = RunCli({"texture-use", good, missing, "--csv", csv});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quarnite-cli: " + missing + ": " + MissingFileReason() + "\n");
    EXPECT_EQ(ReadAll(csv), "ID,Total,1,2,3,4\n0A,1,1,0,0,0\n");

    EXPECT_EQ(RunCli({"texture-use"}).exitCode, 2);
}

// Every island of a folder is counted, whatever bytes its name holds; a name that cannot
// be read as an island is named with the reason, and the exit code says the table is short.
TEST_F(CliTextureUse, FolderScanCountsEveryNameAndNamesWhatItCannotUse) {
    SKIP_FOR_WINDOWS_PROGRAM("it uses a name that is not UTF-8 and FIFOs, which Windows has not");
    Island("isl/plain.scp", {TileId(0x0A, 0, 0)});
    // E9 followed by a full stop is not valid UTF-8. The full stop also ends the hex escape in the
    // literal, as it is no hex digit.
    const std::string latin1 = dir_.filePath("isl") + "/Insel\xE9.scp";
    // The island is written outside isl under a plain name and then moved in, so the helper never
    // handles the odd name and the folder holds the island once.
    ASSERT_EQ(std::rename(
                  Island("latin1.scp", {TileId(0x0A, 1, 0), TileId(0x74, 0, 0), TileId(0x74, 0, 0)}).c_str(),
                  latin1.c_str()),
              0);
    const CliRun run = RunCli({"texture-use", dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ID,Total,1,2,3,4\n0A,2,2,0,0,0\n74,2,2,0,0,0\n");
    // The byte that is not UTF-8 is shown as \xE9.
    EXPECT_EQ(run.err, "quarnite-cli: " + dir_.filePath("isl") +
                           "/Insel\\xE9.scp: uses a texture identical to another one\n");

    // Two names it cannot use: each named, then their number.
    ASSERT_EQ(::mkfifo((dir_.filePath("isl") + "/pipe.scp").c_str(), 0600), 0);
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a program
    // that opened it that way would never finish.
    ASSERT_EQ(::mkfifo((dir_.filePath("isl") + "/pipe2.scp").c_str(), 0600), 0);
    const CliRun withFifo = RunCli({"texture-use", dir_.filePath("isl")});
    EXPECT_EQ(withFifo.exitCode, 1);
    EXPECT_EQ(withFifo.out, run.out);
    // The folder's own order decides which of the two comes first.
    std::vector<std::string> lines = Lines(withFifo.err);
    // The text ends in a newline, so splitting leaves an empty last piece. Without it four lines
    // remain: two names, their number and the island from the first run.
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    ASSERT_EQ(lines.size(), 4u) << withFifo.err;
    const auto fifo = [this](const std::string& suffix) {
        return "quarnite-cli: " + dir_.filePath("isl") + "/pipe" + suffix + ".scp: not a regular file";
    };
    // Sets compare the two lines without their order, and one name reported twice would leave a
    // single element and fail.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.begin() + 2),
              (std::set<std::string>{fifo(""), fifo("2")}));
    EXPECT_EQ(lines[2], "quarnite-cli: 2 names could not be used; the result leaves them out");
    EXPECT_EQ(lines[3] + '\n', run.err);
}

// Output that cannot be written to standard output is an error, not a silent success.
TEST(CliStandardOutput, AFullDeviceFailsEveryCommandThatPrints) {
    SKIP_FOR_WINDOWS_PROGRAM("/dev/full is a Linux device");
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string island = WriteTileIsland(dir.filePath("a.scp"), {TileId(0x0A, 0, 0)});
    // The archive has a palette and a texture because an empty one adds a warning, and the check
    // on stderr below allows the one error line alone.
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {{0x05, 1, {}, "Wiese", {}}};
    const std::string archive = dir.filePath("Felder.tex");
    Tools::WriteBytes(archive, Tools::BuildArchive(plan).bytes);
    const std::vector<std::string> commands[] = {
        {"textures", archive, "--json"},
        {"textures", archive},
        {"island", island},
        {"texture-use", island},
        {"--help"},
        {"--version"},
    };
    for (const auto& arguments : commands) {
        SCOPED_TRACE(arguments.front());
        // Writes to /dev/full fail with ENOSPC. Short text such as that of --version can stay in a
        // buffer until it is flushed, so the failure may show only at the very end.
        const CliRun run = RunCli(arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quarnite-cli: standard output: No space left on device\n");
    }
}

// The JSON form turned back into the table and the stderr lines of the text form.
TEST_F(CliTextureUse, JsonAgreesWithTheTextOnTheDemoIslandsAndAProblemIsland) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo"));
    // 33 makes this an island with a problem; with the three demo islands it gives the 4 expected
    // below.
    Island("demo/Islands/Problem.scp", {TileId(0x33, 0, 0), TileId(0x0A, 5, 5)});
    const std::string islands = dir_.filePath("demo/Islands");

    const CliRun text = RunCli({"texture-use", islands});
    const CliRun json = RunCli({"texture-use", islands, "--json"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(json.err.empty()) << "the problem islands are in the JSON, not on stderr";

    // With false as the last argument a parse error gives a discarded value instead of an
    // exception. root is not const because operator[] then yields null for a missing key, which
    // fails the comparison; on a const object it would be undefined.
    nlohmann::json root = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(root.is_object()) << json.out;
    EXPECT_EQ(root["islands"], 4);

    std::string table = "ID,Total,1,2,3,4\n";
    // A group 0A with total 2 and quarters 1, 0, 0, 1 becomes the row 0A,2,1,0,0,1.
    for (nlohmann::json& group : root["groups"]) {
        std::vector<std::string> cells{group["group"].get<std::string>(),
                                       std::to_string(group["total"].get<int64_t>())};
        nlohmann::json& quarters = group["quarters"];
        EXPECT_EQ(quarters.size(), 4u);
        for (nlohmann::json& quarter : quarters) {
            cells.push_back(std::to_string(quarter.get<int64_t>()));
        }
        table += Joined(cells, ",") + '\n';
    }
    // Two empty tables would also agree, so some rows are demanded.
    EXPECT_GT(root["groups"].size(), 3u);
    EXPECT_EQ(table, text.out);

    std::string problems;
    for (nlohmann::json& file : root["problemIslands"]) {
        EXPECT_TRUE(file.get<std::string>().starts_with(islands + "/")) << file;
        problems +=
            "quarnite-cli: " + file.get<std::string>() + ": uses a texture identical to another one\n";
    }
    EXPECT_EQ(problems, text.err);
    EXPECT_TRUE(Contains(text.err, "Problem.scp"));

    EXPECT_EQ(RunCli({"texture-use", islands, "--json", "--csv", dir_.filePath("t.csv")}).exitCode, 2);
}

} // namespace
