// quarnite-cli texture-use, run as a user would.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tools::TileId;

class CliTextureUse : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Island(const QString& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }
    QTemporaryDir dir_;
};

TEST_F(CliTextureUse, PrintsTheTableAndNamesProblemIslands) {
    const QString single =
        Island("Einzeln.scp", {TileId(0x74, 0, 0), TileId(0x74, 0, 0), TileId(0x0A, 3, 3)});
    Island("isl/b.scp", {TileId(0x0A, 0, 0), TileId(0x21, 4, 1)});
    Island("isl/sub/A.SCP", {TileId(0x36, 0, 4)});
    Island("isl/notes.txt", {TileId(0x0B, 0, 0)});

    const CliRun run = RunCli({"texture-use", single, dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "ID,Total,1,2,3,4\n0A,2,1,0,0,1\n21,1,0,1,0,0\n36,1,0,0,1,0\n74,2,2,0,0,0\n");
    EXPECT_EQ(run.err, "Einzeln.scp: uses a texture identical to another one\n"
                       "A.SCP: uses a texture identical to another one\n");

    // --csv writes the same table whole into the file and prints nothing.
    const QString csv = dir_.filePath("out/use.csv");
    const CliRun toFile = RunCli({"texture-use", "--csv", csv, single, dir_.filePath("isl")});
    EXPECT_EQ(toFile.exitCode, 1) << "the folder of FILE does not exist";
    const CliRun written =
        RunCli({"texture-use", single, dir_.filePath("isl"), "--csv", dir_.filePath("use.csv")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());
    EXPECT_EQ(ReadAll(dir_.filePath("use.csv")), run.out.toUtf8());
}

TEST_F(CliTextureUse, AnEmptyFolderGivesTheHeaderAlone) {
    const CliRun run = RunCli({"texture-use", dir_.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ID,Total,1,2,3,4\n");
}

TEST_F(CliTextureUse, AFileThatCannotBeReadEndsTheRunWithNothingOnStdout) {
    const QString good = Island("a.scp", {TileId(0x0A, 0, 0)});
    const QString missing = dir_.filePath("gone.scp");
    const QString csv = dir_.filePath("use.csv");
    const CliRun run = RunCli({"texture-use", good, missing, "--csv", csv});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("quarnite-cli: " + missing + ": ")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));

    EXPECT_EQ(RunCli({"texture-use"}).exitCode, 2);
}

} // namespace
