// quarnite-cli upgrade-check, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks what upgrade-check reports about islands whose tiles version 2 would change: tiles of
// moved textures, the value CDCD that is cleared, or neither. The fixture writes islands from raw
// tile values into a temporary folder, and the tests compare the text and JSON reports with the
// findings expected for those values. Findings are results and leave the exit code at 0; a missing
// island, or a folder without islands, gives 1.
class CliUpgradeCheck : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no island is written
    // without a valid folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Island(const QString& name, std::vector<uint16_t> ids) {
        return WriteTileIsland(dir_.filePath(name), std::move(ids));
    }

    QTemporaryDir dir_;
};

TEST_F(CliUpgradeCheck, ReportsEachIslandInListOrderAndChangesNoFile) {
    // The high byte decides whether a tile moves: 33, 37 and 74 do, while 05 and 32 do not. This
    // island and c.SCP hold both kinds of finding in opposite tile order, which shows that the
    // report follows the tiles and not a fixed order. The folder b is written before a, so the
    // order expected below cannot come from creation.
    const QString both = Island("isl/b/Alt.scp", {0x0500, 0x3304, 0xCDCD});
    Island("isl/a/Neu.scp", {0x0500, 0x3204});
    Island("isl/c.SCP", {0xCDCD, 0x7400});
    const QString single = Island("extra/Einzeln.scp", {0x3700});
    const QByteArray before = ReadAll(both);

    const CliRun run = RunCli({"upgrade-check", single, dir_.filePath("isl")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each island by its path, one line per finding in the order found, or one saying there is none.
    const QString moved = ": holds tiles of textures that version 2 moves to new IDs";
    const QString cleared = ": holds the tile value 52685 (CDCD), which version 2 sets to 0";
    const QString neu = dir_.filePath("isl/a/Neu.scp");
    const QString c = dir_.filePath("isl/c.SCP");
    // Arguments keep their order, so the single island comes first; within the folder the islands
    // follow by path.
    const QStringList expected = {single + moved, neu + ": nothing that version 2 changes",
                                  both + moved,   both + cleared,
                                  c + cleared,    c + moved};
    EXPECT_EQ(run.out, expected.join('\n') + '\n');
    EXPECT_EQ(ReadAll(both), before);

    const CliRun json = RunCli({"upgrade-check", single, dir_.filePath("isl"), "--json"});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray islands = QJsonDocument::fromJson(json.out.toUtf8()).object().value("islands").toArray();
    // Asserted, since the loop uses the same index for the two lists of four below.
    ASSERT_EQ(islands.size(), 4);
    const QStringList files = {single, dir_.filePath("isl/a/Neu.scp"), both, dir_.filePath("isl/c.SCP")};
    // An island without findings has an empty list in JSON, where the text form prints a sentence.
    const QList<QStringList> findings = {{"moved"}, {}, {"moved", "cleared"}, {"cleared", "moved"}};
    for (qsizetype i = 0; i < islands.size(); ++i) {
        const QJsonObject island = islands[i].toObject();
        EXPECT_EQ(island.value("file").toString(), files[i]);
        QStringList names;
        for (const QJsonValue& name : island.value("findings").toArray()) {
            names.append(name.toString());
        }
        EXPECT_EQ(names, findings[i]) << i;
    }
}

TEST_F(CliUpgradeCheck, NoIslandsAndUnreadableIslandsAreRefused) {
    QDir(dir_.path()).mkpath("empty");
    // Unlike texture-use, which prints its bare header for an empty folder and succeeds, this
    // command treats finding no islands as an error.
    const CliRun none = RunCli({"upgrade-check", dir_.filePath("empty")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "quarnite-cli: upgrade-check: no island files found\n");

    const QString good = Island("a.scp", {0x0500});
    const QString missing = dir_.filePath("missing.scp");
    // The missing island is named first, so the report on the good one shows that the run goes on
    // after a failure.
    const CliRun run = RunCli({"upgrade-check", missing, good});
    EXPECT_EQ(run.exitCode, 1);
    // The island that cannot be read is named on stderr only; the others are reported.
    EXPECT_EQ(run.out, good + ": nothing that version 2 changes\n");
    EXPECT_TRUE(run.err.startsWith("quarnite-cli: " + missing + ": ")) << run.err.toStdString();

    EXPECT_EQ(RunCli({"upgrade-check"}).exitCode, 2);
}

TEST_F(CliUpgradeCheck, TheDemoIslandsThatHoldChangedTilesAreNamed) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo").toStdString());
    const CliRun run = RunCli({"upgrade-check", "--json", dir_.filePath("demo/Islands")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList found;
    for (const QJsonValue& island :
         QJsonDocument::fromJson(run.out.toUtf8()).object().value("islands").toArray()) {
        QStringList names;
        for (const QJsonValue& name : island.toObject().value("findings").toArray()) {
            names.append(name.toString());
        }
        found.append(QFileInfo(island.toObject().value("file").toString()).fileName() + ": " +
                     names.join(','));
    }
    // The file name alone is compared because the temporary path differs from run to run.
    // Nordinsel.scp has no findings, and joining an empty list leaves nothing after the colon and
    // space.
    EXPECT_EQ(found, (QStringList{"Klein.scp: cleared", "Nordinsel.scp: ", "Suedinsel.scp: moved"}));
}

} // namespace
