// quarnite-cli find-texture and texture-use --by-island, run as a user would.
#include "cli_run.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tools::TileId;

class CliFindTexture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
};

// The cells in each form: the plain lines, the CSV rows and the JSON objects name the same
// cells, the island by the path it was found under.
TEST_F(CliFindTexture, ListsTheCellsInEachForm) {
    const QString island =
        WriteTileIsland(dir_.filePath("a,b.scp"), {TileId(0x0A, 0, 0), TileId(0x33, 1, 0, 3),
                                                   TileId(0x0B, 0, 0), TileId(0x36, 2, 2, 1)});
    const CliRun plain = RunCli({"find-texture", "problems", island});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(plain.out, island + "\t0\t1\t3320\t3\n" + island + "\t0\t3\t3648\t1\n");
    EXPECT_EQ(plain.err, "2 cells on 1 of 1 island\n");

    const QString csv = dir_.filePath("cells.csv");
    const CliRun toFile = RunCli({"find-texture", "0a,36", island, "--csv", csv});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(ReadAll(csv), ("island,row,column,tile,rotation\n\"" + island + "\",0,0,0A00,0\n\"" + island +
                             "\",0,3,3648,1\n")
                                .toUtf8());

    const CliRun json = RunCli({"find-texture", "33", island, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.err.isEmpty());
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object["islands"].toInt(), 1);
    EXPECT_EQ(object["cells"].toArray(),
              QJsonArray({QJsonObject{
                  {"island", island}, {"row", 0}, {"column", 1}, {"tile", "3320"}, {"rotation", 3}}}));
}

// What the map's layers hold, not what the scan counts: an ID above 40500 is stored as 0,
// and a cell that two chunks give is one cell (the later chunk's tile).
TEST_F(CliFindTexture, FindsWhatTheLayersHold) {
    Tools::IslandPlan plan;
    plan.tiles = {{0, 0, 2, {TileId(0x33, 0, 0), 0xA000}},
                  {0, 0, 1, {TileId(0x36, 0, 0)}},
                  {5, 0, 1, {TileId(0x36, 0, 0)}}};
    const QString island = dir_.filePath("overlap.scp");
    Tools::WriteBytes(island.toStdString(), Tools::BuildIsland(plan));
    EXPECT_EQ(RunCli({"texture-use", island}).out,
              "ID,Total,1,2,3,4\n33,1,1,0,0,0\n36,2,2,0,0,0\nA0,1,1,0,0,0\n");
    EXPECT_EQ(RunCli({"find-texture", "problems", island}).out,
              island + "\t0\t0\t3600\t0\n" + island + "\t0\t5\t3600\t0\n");
    const CliRun high = RunCli({"find-texture", "A0", island});
    EXPECT_EQ(high.exitCode, 0);
    EXPECT_TRUE(high.out.isEmpty());
    // The stored 0 is group 00, as is every cell no chunk filled.
    EXPECT_EQ(RunCli({"find-texture", "00", island}).err,
              QStringLiteral("%1 cells on 1 of 1 island\n").arg(64 * 64 - 2));
}

TEST_F(CliFindTexture, RefusesAGroupTextAndListsNothingForAGroupNoIslandHolds) {
    const QString island = WriteTileIsland(dir_.filePath("a.scp"), {TileId(0x0A, 0, 0)});
    for (const char* text : {"ZZ", "", "1A,", "100", "Problems", "0A;0B"}) {
        const QString groups = QString::fromLatin1(text);
        const CliRun run = RunCli({"find-texture", groups, island});
        EXPECT_EQ(run.exitCode, 2) << groups.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << groups.toStdString();
    }
    const CliRun none = RunCli({"find-texture", "74", island});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err, "0 cells on 0 of 1 island\n");
    const CliRun noJson = RunCli({"find-texture", "74", island, "--json"});
    EXPECT_EQ(QJsonDocument::fromJson(noJson.out.toUtf8()).object(),
              (QJsonObject{{"cells", QJsonArray()}, {"islands", 1}}));
    EXPECT_EQ(RunCli({"find-texture", "0A", dir_.filePath("gone.scp")}).exitCode, 1);
}

// On the demo islands the layers and the scan agree: each island's cells of a group are its
// tiles of that group, and the rows per island add up to the totals.
TEST_F(CliFindTexture, DemoIslandsAgreeWithTextureUseByIsland) {
    Tools::WriteDemoWorkspace(dir_.filePath("demo").toStdString());
    const QString islands = dir_.filePath("demo/Islands");
    const CliRun byIsland = RunCli({"texture-use", "--by-island", islands});
    ASSERT_EQ(byIsland.exitCode, 0) << byIsland.err.toStdString();
    QStringList lines = byIsland.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.takeFirst(), "island,group,total,1,2,3,4");
    QMap<QString, QList<qint64>> sums;
    for (const QString& line : lines) {
        const QStringList cells = line.split(',');
        ASSERT_EQ(cells.size(), 7) << line.toStdString();
        QList<qint64>& sum = sums[cells[1]];
        sum.resize(5);
        for (int k = 0; k < 5; ++k) {
            sum[k] += cells[2 + k].toLongLong();
        }
        if (cells[1] == "A0") {
            continue; // stored as 0 in the layers
        }
        const CliRun found = RunCli({"find-texture", cells[1], cells[0]});
        EXPECT_EQ(found.out.count('\n'), cells[2].toInt()) << line.toStdString();
    }
    QStringList totals = RunCli({"texture-use", islands}).out.split('\n', Qt::SkipEmptyParts);
    totals.removeFirst();
    ASSERT_EQ(totals.size(), sums.size());
    for (const QString& total : totals) {
        const QStringList cells = total.split(',');
        QStringList summed{cells[0]};
        for (qint64 v : sums[cells[0]]) {
            summed.append(QString::number(v));
        }
        EXPECT_EQ(summed.join(','), total);
    }
    // The JSON form holds the same rows.
    const QJsonObject json =
        QJsonDocument::fromJson(RunCli({"texture-use", "--by-island", "--json", islands}).out.toUtf8())
            .object();
    const QJsonArray perIsland = json["islands"].toArray();
    ASSERT_EQ(perIsland.size(), 3);
    const QJsonObject first = perIsland[0].toObject();
    EXPECT_EQ(first["island"].toString(), lines[0].section(',', 0, 0));
    const QJsonObject group = first["groups"].toArray()[0].toObject();
    const QStringList row = lines[0].split(',');
    EXPECT_EQ(group["group"].toString(), row[1]);
    EXPECT_EQ(group["total"].toInt(), row[2].toInt());
    EXPECT_EQ(group["quarters"].toArray(),
              QJsonArray({row[3].toInt(), row[4].toInt(), row[5].toInt(), row[6].toInt()}));
}

} // namespace
