// quarnite-cli island, run as a user would.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs the island command on an island file whose contents are known and checks the JSON report,
// with and without an archive, and the errors. Island and Archive each write a file into the
// test's folder and return its path for the command line. Json turns the printed text into a
// document whose values are compared with those in the plans, so a change to a plan changes the
// numbers expected further down.
class CliIsland : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Groups 0x00, 0x05 (in the archive) and 0x21 (not), two mines, one deposit, four
    // buildings, three animals, and a city named in Windows-1252.
    std::string Island() {
        Tools::IslandPlan plan;
        plan.width = 160;
        // A climate the reader has no name for: the report still gives 7, and the log says that it
        // is unknown.
        plan.climate = 7;
        plan.kontorFlag = 1;
        // The order counts: the third tile takes its kind from the one before it, so the tile of
        // 0x05 must stay directly ahead of the tile of 0x21.
        plan.tiles = {{0, 0, 3, {0x0000, Tools::TileId(0x05, 3, 0), Tools::TileId(0x21, 0, 6, 1)}}};
        plan.settlement.terrainBlocks = 25;
        plan.settlement.miningSites =
            std::vector<Tools::MiningSite>{Tools::MiningSiteAt(53, 528, 1), Tools::MiningSiteAt(2, 3, 0)};
        plan.settlement.deposits = std::vector<Tools::Deposit>{{0x1839000, 1.5f, 2.0f, false}};
        // The byte C4 is the Windows-1252 capital A with umlaut; the report must give it as UTF-8
        // in the key.
        plan.settlement.crops = std::vector<std::string>{"KR\xC4UTER"};
        plan.settlement.discover = 0;
        plan.settlement.kontorId = 1;
        plan.settlement.buildingChunks = {4};
        plan.settlement.animals = 3;
        // The size 70000 does not fit into 16 bits: a reader that took only the low two bytes
        // would report 70000 - 65536 = 4464.
        plan.settlement.players = {{{Tools::CityPlan{"M\xFChle", 9, 10, 70000, true, 0}}}};
        const std::string path = dir_.filePath("Insel.scp");
        Tools::WriteBytes(path, Tools::BuildIsland(plan));
        return path;
    }
    std::string Archive() {
        Tools::ArchivePlan plan;
        plan.palettes.push_back(Tools::GradientPalette(1));
        // Only 0x05 is held, so the island's groups 0x00 and 0x21 are reported as not in the
        // archive. The name again has a Windows-1252 byte to convert.
        plan.textures = {{0x05, 1, {}, "Wiese \xE4", {}}};
        const std::string path = dir_.filePath("Felder.tex");
        Tools::WriteBytes(path, Tools::BuildArchive(plan).bytes);
        return path;
    }
    static nlohmann::json Json(const std::string& out) {
        // With exceptions off, text that is not JSON gives a discarded value, and the check below
        // then prints the text.
        nlohmann::json document = nlohmann::json::parse(out, nullptr, false);
        EXPECT_TRUE(document.is_object()) << out;
        return document;
    }

    TempFolder dir_;
};

TEST_F(CliIsland, PrintsTheIslandAsJson) {
    const std::string island = Island();
    const CliRun run = RunCli({"island", island, "--archive", Archive()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    nlohmann::json o = Json(run.out);
    EXPECT_EQ(o["file"], island);
    EXPECT_EQ(o["width"], 160);
    EXPECT_EQ(o["blockCount"], 25);
    EXPECT_EQ(o["climate"], 7);

    nlohmann::json& textures = o["textures"];
    ASSERT_EQ(textures.size(), 3u);
    nlohmann::json& zero = textures[0];
    EXPECT_EQ(zero["group"], "00");
    EXPECT_EQ(zero["tiles"], 1);
    EXPECT_EQ(zero["kinds"], nlohmann::json::array({1, 0, 0, 0}));
    EXPECT_TRUE(zero["name"].is_null());
    // False means that the archive was searched without finding the group; without an archive the
    // value is null.
    EXPECT_EQ(zero["inArchive"], false);
    nlohmann::json& meadow = textures[1];
    EXPECT_EQ(meadow["group"], "05");
    EXPECT_EQ(meadow["kinds"], nlohmann::json::array({0, 1, 0, 0}));
    EXPECT_EQ(meadow["name"], "Wiese \u00E4");
    EXPECT_EQ(meadow["inArchive"], true);
    nlohmann::json& missing = textures[2];
    EXPECT_EQ(missing["group"], "21");
    // Its low byte has no kind of its own: it takes the kind of the tile before.
    EXPECT_EQ(missing["kinds"], nlohmann::json::array({0, 1, 0, 0}));
    EXPECT_TRUE(missing["name"].is_null());
    EXPECT_EQ(missing["inArchive"], false);

    EXPECT_EQ(o["miningSiteCount"], 2);
    // Objects compare by content, so the order of the keys is free, but an extra or missing key
    // fails.
    EXPECT_EQ(o["miningSites"][0], (nlohmann::json{{"orientation", 1}, {"across", 53}, {"down", 528}}));
    EXPECT_EQ(o["depositCount"], 1);
    EXPECT_EQ(o["deposits"][0],
              (nlohmann::json{{"name", "What?"}, {"type", 0x1839000}, {"across", 1.5}, {"down", 2}}));
    EXPECT_EQ(o["buildings"], 4);
    EXPECT_EQ(o["animals"], 3);
    EXPECT_EQ(o["players"], 1);
    nlohmann::json& cities = o["cities"];
    ASSERT_EQ(cities.size(), 1u);
    nlohmann::json& city = cities[0];
    EXPECT_EQ(city["name"], "M\u00FChle");
    EXPECT_EQ(city["x"], 9);
    EXPECT_EQ(city["y"], 10);
    EXPECT_EQ(city["size"], 70000);
    EXPECT_EQ(city["player"], 1);
    // The offset depends on how the file is laid out, so only its being positive is checked.
    EXPECT_GT(city["offset"].get<int64_t>(), 0);

    nlohmann::json& crops = o["crops"];
    // The list has all 13 crops, not just the one the plan names; one that the island lacks is
    // there as false.
    EXPECT_EQ(crops.size(), 13u);
    EXPECT_EQ(crops["KR\u00C4UTER"], true);
    EXPECT_EQ(crops["GETREIDE"], false);

    nlohmann::json& log = o["log"];
    // Only the first five entries are fixed; more may follow. The size is checked first so that
    // the indexing stays in range.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "ProcessBodenTiles");
    EXPECT_EQ(log[1], "GetTexturesForTheGrid");
    EXPECT_EQ(log[2], "ReadIsland");
    EXPECT_EQ(log[3], "Unknown climate type 7");
    EXPECT_EQ(log[4], "GetGelaendeData");
}

TEST_F(CliIsland, WithoutAnArchiveNamesAreUnknown) {
    const CliRun run = RunCli({"island", Island()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json report = Json(run.out);
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_EQ(report["textures"].size(), 3u);
    for (nlohmann::json& texture : report["textures"]) {
        EXPECT_TRUE(texture["name"].is_null());
        EXPECT_TRUE(texture["inArchive"].is_null());
    }
}

TEST_F(CliIsland, ReportsFilesItCannotReadAndBadUsage) {
    const std::string missing = dir_.filePath("nicht.scp");
    const CliRun run = RunCli({"island", missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quarnite-cli: " + missing + ": " + MissingFileReason() + "\n");
    EXPECT_TRUE(run.out.empty());

    const CliRun folder = RunCli({"island", dir_.path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.starts_with("quarnite-cli: " + dir_.path() + ": ")) << folder.err;

    // The island is readable and the archive is not, so the message must name the archive's path.
    const CliRun archive = RunCli({"island", Island(), "--archive", missing});
    EXPECT_EQ(archive.exitCode, 1);
    EXPECT_TRUE(archive.err.starts_with("quarnite-cli: " + missing + ": ")) << archive.err;

    EXPECT_EQ(RunCli({"island"}).exitCode, 2);
    // Neither file exists, yet the result is 2 and not 1: the number of arguments is judged before
    // a file is opened.
    EXPECT_EQ(RunCli({"island", "a.scp", "b.scp"}).exitCode, 2);
}

// A file name that is not UTF-8 reaches the file system as its bytes, and the JSON keeps
// it whole: the byte 0xE9 as "\udce9", which a surrogate-escape decoder gives back as the
// byte. (A strict JSON reader refuses the lone surrogate, so the rest is read with it
// taken out.)
TEST_F(CliIsland, OpensAnIslandWhoseNameIsNotUtf8) {
    SKIP_FOR_WINDOWS_PROGRAM("names that are not UTF-8 cannot be passed to a Windows program as they are");
    const std::string latin1 = dir_.filePath("Insel") + "\xE9.scp";
    // Island writes Insel.scp, which is then renamed to the name with the single byte E9.
    ASSERT_EQ(std::rename(Island().c_str(), latin1.c_str()), 0);
    const CliRun run = RunCli({"island", latin1});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "\n    \"file\": \"" + dir_.filePath("Insel") + "\\udce9.scp\",\n"))
        << run.out;
    std::string readable = run.out;
    // The escape is six characters in the text: the backslash, the u and four digits.
    readable.replace(readable.find("\\udce9"), 6, "_");
    EXPECT_EQ(Json(readable)["file"], dir_.filePath("Insel") + "_.scp");
    EXPECT_EQ(Json(readable)["width"], 160);
}

} // namespace
