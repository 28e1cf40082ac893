// quarnite-cli palette-use, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Runs palette-use on archives and islands made in a temporary folder and checks which island
// paths it prints. An island is listed when one of its tiles has a texture that the archive draws
// with the palette asked for; the texture is the high byte of a tile ID, so 0x2C15 has texture
// 0x2C. Archive sets up the link from texture to palette and Island the tiles, and the paths they
// return serve both as arguments and as expected output. The tests cover order and count,
// refusals, partly failed runs and the match between text and JSON.
class CliPaletteUse : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // `palettes` palettes; texture 0x2C drawn with palette 7, 0x30 with palette 3.
    std::string Archive(int palettes) {
        Tools::ArchivePlan plan;
        // Numbering starts at 1 without gaps, so an archive of 40 palettes holds numbers 1 to 40
        // and lacks 41.
        for (int i = 1; i <= palettes; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(i)));
        }
        plan.textures = {{0x2C, 7, {}, "Blumen", {}}, {0x30, 3, {}, "Stein", {}}};
        // The count is part of the name, so archives of 29 and 40 palettes can stand side by side
        // in one test.
        const std::string path = dir_.filePath("Felder" + std::to_string(palettes) + ".tex");
        Tools::WriteBytes(path, Tools::BuildArchive(plan).bytes);
        return path;
    }
    std::string Island(const std::string& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }

    TempFolder dir_;
};

TEST_F(CliPaletteUse, ListsPathsInListOrderThenTheCount) {
    const std::string archive = Archive(30);
    // The matching tile comes second, so the search has to go past a tile whose texture the
    // archive does not hold. This folder is also made before "a", though it is listed after it.
    Island("isl/b/Same.scp", {0x0100, 0x2C15});
    Island("isl/a/Same.scp", {0x2C00});
    // Texture 0x30 is drawn with palette 3, so this island must be absent from the list for
    // palette 7.
    Island("isl/a/Other.scp", {0x3000});
    Island("isl/c.SCP", {0x0500, 0x2CB4});
    // Lies outside "isl", so it can be found only through its own argument.
    const std::string single = Island("extra/Single.scp", {0x2C01});

    const CliRun run = RunCli({"palette-use", archive, "7", single, dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Two islands of the same name in two folders are told apart by their paths.
    const std::string isl = dir_.filePath("isl");
    // The named file comes first because its argument does; the folder's files follow sorted by
    // path, including the one whose suffix is in capitals.
    EXPECT_EQ(run.out,
              single + "\n" + isl + "/a/Same.scp\n" + isl + "/b/Same.scp\n" + isl + "/c.SCP\n4 islands\n");
    EXPECT_TRUE(run.err.empty());

    // Palette 9 is in the archive but no texture uses it: an empty result is a success, unlike a
    // palette that the archive lacks.
    const CliRun none = RunCli({"palette-use", archive, "9", dir_.filePath("isl")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "0 islands\n");
}

TEST_F(CliPaletteUse, RefusesTooFewPalettesAndAPaletteTheArchiveLacks) {
    const std::string island = Island("a.scp", {0x2C00});
    struct Case {
        std::string archive;
        std::string palette;
        std::string reason;
    };
    // Both cases sit just past a limit: 29 is one short of 30, and 41 is one above the 40 held.
    // Palette 7 does exist among the 29, so that refusal comes from the count alone.
    const Case cases[] = {
        {Archive(29), "7", "holds 29 palettes; the palette statistics need at least 30"},
        {Archive(40), "41", "has no palette 41; it holds 40 palettes"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"palette-use", c.archive, c.palette, island});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quarnite-cli: " + c.archive + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliPaletteUse, AFileThatCannotBeReadIsLeftOutAndTheRunFails) {
    const std::string archive = Archive(30);
    const std::string good = Island("a.scp", {0x2C00});
    const std::string missing = dir_.filePath("gone.scp");
    // The missing file is named first, so listing the good one shows that the run carried on after
    // the error and still ended with exit code 1.
    const CliRun run = RunCli({"palette-use", archive, "7", missing, good});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, good + "\n1 islands\n");
    EXPECT_TRUE(run.err.starts_with("quarnite-cli: " + missing + ": " + MissingFileReason() + "\n")) << run.err;

    const CliRun noArchive = RunCli({"palette-use", dir_.filePath("none.tex"), "7", good});
    EXPECT_EQ(noArchive.exitCode, 1);
    EXPECT_TRUE(noArchive.err.starts_with("quarnite-cli: " + dir_.filePath("none.tex") + ": "));
}

// Every demo palette: the JSON names the islands the text lists, in the same order.
TEST_F(CliPaletteUse, JsonAgreesWithTheTextOnTheDemoIslands) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo"));
    const std::string archive = dir_.filePath("demo/Felder.tex");
    const std::string islands = dir_.filePath("demo/Islands");
    // Counts the palettes with at least one island; otherwise two empty lists agreeing six times
    // would pass.
    int palettesUsed = 0;
    for (int palette = 1; palette <= 6; ++palette) {
        const std::string number = std::to_string(palette);
        const CliRun text = RunCli({"palette-use", archive, number, islands});
        const CliRun json = RunCli({"palette-use", archive, number, islands, "--json"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        ASSERT_EQ(json.exitCode, 0) << json.err;

        // With exceptions turned off, malformed output gives a value that is not an object, so the
        // next check fails and prints the text instead of throwing.
        nlohmann::json root = nlohmann::json::parse(json.out, nullptr, false);
        ASSERT_TRUE(root.is_object()) << json.out;
        EXPECT_EQ(root["palette"], palette);
        std::string lines;
        nlohmann::json& files = root["islands"];
        for (nlohmann::json& file : files) {
            EXPECT_TRUE(Exists(file.get<std::string>())) << file;
            lines += file.get<std::string>() + '\n';
        }
        // The text is rebuilt from the JSON in its own order, so one comparison covers names,
        // order and count: two files a and b must give "a\nb\n2 islands\n".
        EXPECT_EQ(lines + std::to_string(files.size()) + " islands\n", text.out) << "palette " << palette;
        palettesUsed += files.empty() ? 0 : 1;
    }
    EXPECT_GE(palettesUsed, 2) << "the demo islands use several palettes";
}

TEST_F(CliPaletteUse, BadUsage) {
    const std::string archive = Archive(30);
    // No island argument, a palette number below 1, and one that does not start with a digit.
    // These are refused as usage with code 2, whereas a number too high for the archive gives 1.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"palette-use", archive, "7"},
          std::vector<std::string>{"palette-use", archive, "0", dir_.path()},
          std::vector<std::string>{"palette-use", archive, "x7", dir_.path()}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << Joined(arguments, " ");
        EXPECT_TRUE(run.out.empty());
    }
}

} // namespace
