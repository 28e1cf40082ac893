// quarnite-cli palette-use, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs palette-use on islands whose tiles are known and checks which paths it lists for a palette,
// in what order and with what count. The link goes through the archive: a tile ID names a texture,
// the archive says which palette that texture is drawn with, and an island is listed when one of
// its tiles leads to the palette asked for. Helpers write both kinds of file into a temporary
// folder, and the demo workspace serves as a larger sample for comparing text with JSON. The rest
// covers refusals, which end with 1, and bad usage, which ends with 2.
class CliPaletteUse : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // `palettes` palettes; texture 0x2C drawn with palette 7, 0x30 with palette 3.
    QString Archive(int palettes) {
        Tools::ArchivePlan plan;
        for (int i = 1; i <= palettes; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(i)));
        }
        plan.textures = {{0x2C, 7, {}, "Blumen", {}}, {0x30, 3, {}, "Stein", {}}};
        // The count is part of the name, so Archive(29) and Archive(40) in one test are two files
        // and neither overwrites the other.
        const QString path = dir_.filePath(QStringLiteral("Felder%1.tex").arg(palettes));
        Tools::WriteBytes(path.toStdString(), Tools::BuildArchive(plan).bytes);
        return path;
    }
    // The high byte of an ID is the texture: 0x2C00, 0x2C15 and 0x2CB4 all count as texture 0x2C,
    // whatever the low byte is.
    QString Island(const QString& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }

    QTemporaryDir dir_;
};

TEST_F(CliPaletteUse, ListsPathsInListOrderThenTheCount) {
    const QString archive = Archive(30);
    // b is written before a, so the expected order can't come from the order of creation. One
    // fitting tile is enough, and 0x0100 belongs to no texture of the archive.
    Island("isl/b/Same.scp", {0x0100, 0x2C15});
    Island("isl/a/Same.scp", {0x2C00});
    // Texture 0x30 uses palette 3, so this island must be missing from the list for palette 7.
    Island("isl/a/Other.scp", {0x3000});
    Island("isl/c.SCP", {0x0500, 0x2CB4});
    const QString single = Island("extra/Single.scp", {0x2C01});

    const CliRun run = RunCli({"palette-use", archive, "7", single, dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Two islands of the same name in two folders are told apart by their paths.
    const QString isl = dir_.filePath("isl");
    // Arguments keep their order, so the single file comes before the folder although "extra" was
    // written last. Within the folder the paths are sorted, and c.SCP shows that the extension may
    // be in capitals.
    EXPECT_EQ(run.out,
              single + "\n" + isl + "/a/Same.scp\n" + isl + "/b/Same.scp\n" + isl + "/c.SCP\n4 islands\n");
    EXPECT_TRUE(run.err.isEmpty());

    // Palette 9 exists among the 30 but no texture uses it. An empty result is a success with a
    // count of 0.
    const CliRun none = RunCli({"palette-use", archive, "9", dir_.filePath("isl")});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "0 islands\n");
}

TEST_F(CliPaletteUse, RefusesTooFewPalettesAndAPaletteTheArchiveLacks) {
    const QString island = Island("a.scp", {0x2C00});
    struct Case {
        QString archive;
        QString palette;
        QString reason;
    };
    // Both cases sit right at a limit: 29 is one short of 30, and 41 is one past the last of 40.
    // Palette 7 exists in the first archive, so only the count can be the reason.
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
    const QString archive = Archive(30);
    const QString good = Island("a.scp", {0x2C00});
    const QString missing = dir_.filePath("gone.scp");
    // The missing file comes first, so the good one is listed only if the run goes on after the
    // failure.
    const CliRun run = RunCli({"palette-use", archive, "7", missing, good});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, good + "\n1 islands\n");
    EXPECT_TRUE(run.err.startsWith("quarnite-cli: " + missing + ": No such file or directory\n"))
        << run.err.toStdString();

    const CliRun noArchive = RunCli({"palette-use", dir_.filePath("none.tex"), "7", good});
    EXPECT_EQ(noArchive.exitCode, 1);
    EXPECT_TRUE(noArchive.err.startsWith("quarnite-cli: " + dir_.filePath("none.tex") + ": "));
}

// Every demo palette: the JSON names the islands the text lists, in the same order.
TEST_F(CliPaletteUse, JsonAgreesWithTheTextOnTheDemoIslands) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo").toStdString());
    const QString archive = dir_.filePath("demo/Felder.tex");
    const QString islands = dir_.filePath("demo/Islands");
    int palettesUsed = 0;
    for (int palette = 1; palette <= 6; ++palette) {
        const QString number = QString::number(palette);
        const CliRun text = RunCli({"palette-use", archive, number, islands});
        const CliRun json = RunCli({"palette-use", archive, number, islands, "--json"});
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();

        // If the output is not valid JSON the object is empty, its palette reads as 0, and the
        // next check fails.
        const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
        EXPECT_EQ(root.value("palette").toInt(), palette);
        QString lines;
        const QJsonArray files = root.value("islands").toArray();
        for (const QJsonValue& file : files) {
            EXPECT_TRUE(QFileInfo::exists(file.toString())) << file.toString().toStdString();
            lines += file.toString() + '\n';
        }
        // The text output is rebuilt from the JSON: a line for each path, then the count. Equality
        // therefore covers names, order and number at once.
        EXPECT_EQ(lines + QStringLiteral("%1 islands\n").arg(files.size()), text.out)
            << "palette " << palette;
        palettesUsed += files.isEmpty() ? 0 : 1;
    }
    // If no palette had an island, text and JSON would agree on empty lists and the loop would
    // prove little.
    EXPECT_GE(palettesUsed, 2) << "the demo islands use several palettes";
}

TEST_F(CliPaletteUse, BadUsage) {
    const QString archive = Archive(30);
    // In turn: no island path, a palette number below 1, and one that is no number. These can be
    // judged without the archive, so they end with 2, while a number too high for the archive ends
    // with 1.
    for (const QStringList& arguments :
         {QStringList{"palette-use", archive, "7"}, QStringList{"palette-use", archive, "0", dir_.path()},
          QStringList{"palette-use", archive, "x7", dir_.path()}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
