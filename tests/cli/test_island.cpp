// quarnite-cli island, run as a user would.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class CliIsland : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Groups 0x00, 0x05 (in the archive) and 0x21 (not), two mines, one deposit, four
    // buildings, three animals, and a city named in Windows-1252.
    QString Island() {
        Tools::IslandPlan plan;
        plan.width = 160;
        plan.climate = 7;
        plan.kontorFlag = 1;
        plan.tiles = {{0, 0, 3, {0x0000, Tools::TileId(0x05, 3, 0), Tools::TileId(0x21, 0, 6, 1)}}};
        plan.settlement.terrainBlocks = 25;
        plan.settlement.miningSites =
            std::vector<Tools::MiningSite>{Tools::MiningSiteAt(53, 528, 1), Tools::MiningSiteAt(2, 3, 0)};
        plan.settlement.deposits = std::vector<Tools::Deposit>{{0x1839000, 1.5f, 2.0f, false}};
        plan.settlement.crops = std::vector<std::string>{"KR\xC4UTER"};
        plan.settlement.discover = 0;
        plan.settlement.kontorId = 1;
        plan.settlement.buildingChunks = {4};
        plan.settlement.animals = 3;
        plan.settlement.players = {{{Tools::CityPlan{"M\xFChle", 9, 10, 70000, true, 0}}}};
        const QString path = dir_.filePath("Insel.scp");
        Tools::WriteBytes(path.toStdString(), Tools::BuildIsland(plan));
        return path;
    }
    QString Archive() {
        Tools::ArchivePlan plan;
        plan.palettes.push_back(Tools::GradientPalette(1));
        plan.textures = {{0x05, 1, {}, "Wiese \xE4", {}}};
        const QString path = dir_.filePath("Felder.tex");
        Tools::WriteBytes(path.toStdString(), Tools::BuildArchive(plan).bytes);
        return path;
    }
    static QJsonObject Json(const CliRun& run) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return document.object();
    }

    QTemporaryDir dir_;
};

TEST_F(CliIsland, PrintsTheIslandAsJson) {
    const QString island = Island();
    const CliRun run = RunCli({"island", island, "--archive", Archive()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    const QJsonObject o = Json(run);
    EXPECT_EQ(o["file"].toString(), island);
    EXPECT_EQ(o["width"].toInt(), 160);
    EXPECT_EQ(o["blockCount"].toInt(), 25);
    EXPECT_EQ(o["climate"].toInt(), 7);

    const QJsonArray textures = o["textures"].toArray();
    ASSERT_EQ(textures.size(), 3);
    const QJsonObject zero = textures[0].toObject();
    EXPECT_EQ(zero["group"].toString(), "00");
    EXPECT_EQ(zero["tiles"].toInt(), 1);
    EXPECT_EQ(zero["kinds"].toArray(), (QJsonArray{1, 0, 0, 0}));
    EXPECT_TRUE(zero["name"].isNull());
    EXPECT_EQ(zero["inArchive"], QJsonValue(false));
    const QJsonObject meadow = textures[1].toObject();
    EXPECT_EQ(meadow["group"].toString(), "05");
    EXPECT_EQ(meadow["kinds"].toArray(), (QJsonArray{0, 1, 0, 0}));
    EXPECT_EQ(meadow["name"].toString(), QStringLiteral("Wiese \u00E4"));
    EXPECT_EQ(meadow["inArchive"], QJsonValue(true));
    const QJsonObject missing = textures[2].toObject();
    EXPECT_EQ(missing["group"].toString(), "21");
    // Its low byte has no kind of its own: it takes the kind of the tile before.
    EXPECT_EQ(missing["kinds"].toArray(), (QJsonArray{0, 1, 0, 0}));
    EXPECT_TRUE(missing["name"].isNull());
    EXPECT_EQ(missing["inArchive"], QJsonValue(false));

    EXPECT_EQ(o["miningSiteCount"].toInt(), 2);
    EXPECT_EQ(o["miningSites"].toArray()[0].toObject(),
              (QJsonObject{{"orientation", 1}, {"across", 53}, {"down", 528}}));
    EXPECT_EQ(o["depositCount"].toInt(), 1);
    EXPECT_EQ(o["deposits"].toArray()[0].toObject(),
              (QJsonObject{{"name", "What?"}, {"type", 0x1839000}, {"across", 1.5}, {"down", 2}}));
    EXPECT_EQ(o["buildings"].toInt(), 4);
    EXPECT_EQ(o["animals"].toInt(), 3);
    EXPECT_EQ(o["players"].toInt(), 1);
    const QJsonArray cities = o["cities"].toArray();
    ASSERT_EQ(cities.size(), 1);
    const QJsonObject city = cities[0].toObject();
    EXPECT_EQ(city["name"].toString(), QStringLiteral("M\u00FChle"));
    EXPECT_EQ(city["x"].toInt(), 9);
    EXPECT_EQ(city["y"].toInt(), 10);
    EXPECT_EQ(city["size"].toInt(), 70000);
    EXPECT_EQ(city["player"].toInt(), 1);
    EXPECT_GT(city["offset"].toInt(), 0);

    const QJsonObject crops = o["crops"].toObject();
    EXPECT_EQ(crops.size(), 13);
    EXPECT_EQ(crops[QStringLiteral("KR\u00C4UTER")], QJsonValue(true));
    EXPECT_EQ(crops["GETREIDE"], QJsonValue(false));

    const QJsonArray log = o["log"].toArray();
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log[0].toString(), "ProcessBodenTiles");
    EXPECT_EQ(log[1].toString(), "GetTexturesForTheGrid");
    EXPECT_EQ(log[2].toString(), "ReadIsland");
    EXPECT_EQ(log[3].toString(), "Unknown climate type 7");
    EXPECT_EQ(log[4].toString(), "GetGelaendeData");
}

TEST_F(CliIsland, WithoutAnArchiveNamesAreUnknown) {
    const CliRun run = RunCli({"island", Island()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QJsonValue& texture : Json(run)["textures"].toArray()) {
        EXPECT_TRUE(texture.toObject()["name"].isNull());
        EXPECT_TRUE(texture.toObject()["inArchive"].isNull());
    }
}

TEST_F(CliIsland, ReportsFilesItCannotReadAndBadUsage) {
    const QString missing = dir_.filePath("nicht.scp");
    const CliRun run = RunCli({"island", missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quarnite-cli: " + missing + ": No such file or directory\n");
    EXPECT_TRUE(run.out.isEmpty());

    const CliRun folder = RunCli({"island", dir_.path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.startsWith("quarnite-cli: " + dir_.path() + ": ")) << folder.err.toStdString();

    const CliRun archive = RunCli({"island", Island(), "--archive", missing});
    EXPECT_EQ(archive.exitCode, 1);
    EXPECT_TRUE(archive.err.startsWith("quarnite-cli: " + missing + ": ")) << archive.err.toStdString();

    EXPECT_EQ(RunCli({"island"}).exitCode, 2);
    EXPECT_EQ(RunCli({"island", "a.scp", "b.scp"}).exitCode, 2);
}

// A file name that is not UTF-8 reaches the file system as its bytes, and the JSON keeps
// it whole: the byte 0xE9 as "\udce9", which a JSON reader gives back as U+DCE9.
TEST_F(CliIsland, OpensAnIslandWhoseNameIsNotUtf8) {
    const std::string latin1 = dir_.filePath("Insel").toStdString() + "\xE9.scp";
    ASSERT_EQ(std::rename(Island().toStdString().c_str(), latin1.c_str()), 0);
    const CliRun run = RunCliWithBytes({"island", latin1});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Insel\\udce9.scp\"")) << run.out.toStdString();
    EXPECT_EQ(Json(run)["file"].toString(), dir_.filePath("Insel") + QChar(0xDCE9) + ".scp");
    EXPECT_EQ(Json(run)["width"].toInt(), 160);
}

} // namespace
