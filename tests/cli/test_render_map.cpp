// quarnite-cli render-map, run as a user would.
#include "cli_run.h"
#include "inselstuff/island_colours.h"
#include "tools/game_file_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Green = 0xFF0AC81Eu;

class CliRenderMap : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Width 12. Row 0 holds, in columns 0..2, tile 0500 (its file is a green picture),
    // 0520 (no file) and 0600 (a file that is no bitmap); (4, 5) holds fertility 9 and
    // height 100; one deposit at (1, 1) and one mining site at (5, 5), orientation 1.
    QString Island(uint16_t width = 12) {
        Tools::IslandPlan plan;
        plan.width = width;
        plan.tiles = {
            {0, 0, 3, {Tools::TileId(0x05, 0, 0), Tools::TileId(0x05, 1, 0), Tools::TileId(0x06, 0, 0)}}};
        Tools::Bytes fertility(static_cast<std::size_t>(width) * width, 0);
        if (width > 5) { // a narrower island has no (4, 5)
            fertility[static_cast<std::size_t>(4) * width + 5] = 9;
        }
        plan.fertility = fertility;
        plan.heights = {{5, 4, 1, {100}}};
        plan.settlement.terrainBlocks = 1;
        plan.settlement.miningSites = std::vector<Tools::MiningSite>{Tools::MiningSiteAt(5, 5, 1)};
        plan.settlement.deposits = std::vector<Tools::Deposit>{{0x1839000, 1.0f, 1.0f, false}};
        const QString path = Path(QStringLiteral("Insel%1.scp").arg(width));
        Tools::WriteBytes(path.toStdString(), Tools::BuildIsland(plan));
        return path;
    }

    QString Tiles() {
        const QString folder = Path("GFXImages");
        QDir().mkpath(folder);
        QImage green(42, 42, QImage::Format_RGB32);
        green.fill(Green);
        EXPECT_TRUE(green.save(folder + "/0500.bmp", "bmp"));
        QFile junk(folder + "/0600.bmp");
        EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a bitmap");
        return folder;
    }

    static int Count(const QImage& picture, const QRect& rect, QRgb colour) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                n += rgb.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    QTemporaryDir dir_;
};

// Runs quarnite-cli with its stderr on a pseudo terminal (in raw mode, so bytes pass as
// written); err holds what it printed there.
CliRun RunCliOnTerminal(const QStringList& arguments) {
    CliRun run;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo terminal";
        return run;
    }
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    termios mode{};
    ::tcgetattr(terminal, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal, TCSANOW, &mode);
    QProcess process;
    process.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
    process.start(QUARNITE_CLI_PATH, arguments);
    const bool finished = process.waitForFinished(60000);
    ::close(terminal);
    if (!finished) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "quarnite-cli did not finish";
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // What the program wrote stays readable on the master side after it closed.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        err.append(buffer, n);
    }
    ::close(master);
    run.err = QString::fromUtf8(err);
    return run;
}

TEST_F(CliRenderMap, TextureMapWithMarksAndMissingTilesNamedOnStderr) {
    const QString tiles = Tiles();
    const QString out = Path("map.png");
    const CliRun run = RunCli({"render-map", Island(), "--tiles", tiles, "--tile-size", "10", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One line for the missing files and one for the unreadable ones; the PNG is still written.
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.err.toStdString();
    EXPECT_EQ(lines[0],
              "quarnite-cli: " + tiles + ": warning: 1 tile file missing (0520.bmp); their tiles stay white");
    EXPECT_EQ(lines[1], "quarnite-cli: " + tiles +
                            ": warning: 1 tile file unreadable (0600.bmp); their tiles stay white");

    const QImage map(out, "png");
    ASSERT_EQ(map.size(), QSize(120, 120));
    // Row 0 runs across, columns down: 0500 at (0, 0), then the two white cells below it.
    EXPECT_EQ(Count(map, QRect(0, 0, 10, 10), Green), 100);
    EXPECT_EQ(Count(map, QRect(0, 10, 10, 20), White), 200);
    EXPECT_EQ(Count(map, map.rect(), Green), 100);
    // Default marks: the deposit one tile red, the odd mining site 2 x 3 tiles magenta.
    EXPECT_EQ(Count(map, QRect(10, 10, 10, 10), qRgb(255, 0, 0)), 100);
    EXPECT_EQ(Count(map, map.rect(), qRgb(255, 0, 0)), 100);
    EXPECT_EQ(Count(map, map.rect(), qRgb(255, 0, 255)), 6 * 100);
    EXPECT_TRUE(run.out.contains(out));
}

TEST_F(CliRenderMap, ProgressLineOnlyWhenStderrIsATerminal) {
    // 4,200 pixels a side: the map is written in many strips.
    const QStringList arguments = {"render-map", Island(100),   "--tiles", dir_.path(), "--kind",
                                   "height",     "--tile-size", "42",      "-o",        Path("map.png")};
    const CliRun piped = RunCli(arguments);
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.err, "");

    const CliRun shown = RunCliOnTerminal(arguments);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, piped.out);
    // "\rrender-map: N%" rewritten with N rising to 100, then one newline.
    ASSERT_TRUE(shown.err.endsWith("render-map: 100%\n")) << shown.err.toStdString();
    const QStringList steps = shown.err.chopped(1).split('\r');
    ASSERT_GT(steps.size(), 3) << shown.err.toStdString();
    EXPECT_EQ(steps[0], "");
    int last = -1;
    for (qsizetype k = 1; k < steps.size(); ++k) {
        ASSERT_TRUE(steps[k].startsWith("render-map: ") && steps[k].endsWith('%')) << steps[k].toStdString();
        const int percent = steps[k].mid(12).chopped(1).toInt();
        EXPECT_GT(percent, last);
        last = percent;
    }
    EXPECT_EQ(QImage(Path("map.png"), "png").size(), QSize(4200, 4200));
}

TEST_F(CliRenderMap, KindsAndMarkColours) {
    const InselStuff::IslandColours& tables = InselStuff::IslandColourTables();
    const auto rgb = [](InselStuff::Rgb c) { return qRgb(c.r, c.g, c.b); };
    struct Case {
        QStringList options;
        QPoint cell;
        QRgb colour;
    };
    const Case cases[] = {
        {{"--mark-colours", "0000ff,00FF00"}, {1, 1}, qRgb(0, 0, 255)},
        {{"--mark-colours", "0000ff,00FF00"}, {5, 5}, qRgb(0, 255, 0)},
        {{"--kind", "texture"}, {1, 1}, qRgb(255, 0, 0)},
        // Layer maps: each cell its value's colour, and no marks.
        {{"--kind", "fertility"}, {4, 5}, rgb(tables.FertilityColours[9])},
        {{"--kind", "fertility"}, {1, 1}, rgb(tables.FertilityColours[0])},
        {{"--kind", "height"}, {4, 5}, rgb(tables.HeightColours[100])},
        {{"--kind", "height"}, {5, 5}, rgb(tables.HeightColours[0])},
    };
    const QString island = Island();
    const QString tiles = Tiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString out = Path("kind.png");
        QFile::remove(out);
        const CliRun run = RunCli(
            QStringList{"render-map", island, "--tiles", tiles, "--tile-size", "8", "-o", out} + c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Layer maps read no tile files, so none is reported missing.
        const bool layerMap = c.options.contains("fertility") || c.options.contains("height");
        EXPECT_EQ(run.err.isEmpty(), layerMap);
        const QImage map(out, "png");
        ASSERT_EQ(map.size(), QSize(96, 96));
        EXPECT_EQ(Count(map, QRect(c.cell * 8, QSize(8, 8)), c.colour), 64);
    }
}

TEST_F(CliRenderMap, DefaultTileSizeIs800DivWidthWithin2To42) {
    struct Case {
        uint16_t width;
        int side;
    };
    for (const Case c : {Case{10, 420}, Case{100, 800}, Case{300, 600}, Case{3, 126}}) {
        SCOPED_TRACE(c.width);
        const QString out = Path("default.png");
        const CliRun run =
            RunCli({"render-map", Island(c.width), "--tiles", dir_.path(), "--kind", "height", "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QImage(out, "png").size(), QSize(c.side, c.side));
    }
}

TEST_F(CliRenderMap, BadUsageExits2AndWritesNothing) {
    const QString island = Island();
    const QString out = Path("usage.png");
    const QStringList tail = {"--tiles", Path("t"), "-o", out};
    const QStringList cases[] = {
        {"render-map"},
        {"render-map", island, island, "--tiles", Path("t"), "-o", out},
        {"render-map", island, "-o", out},
        {"render-map", island, "--tiles", Path("t")},
        QStringList{"render-map", island, "--kind", "terrain"} + tail,
        QStringList{"render-map", island, "--tile-size", "1"} + tail,
        QStringList{"render-map", island, "--tile-size", "43"} + tail,
        QStringList{"render-map", island, "--tile-size", "ten"} + tail,
        QStringList{"render-map", island, "--mark-colours", "FF0000"} + tail,
        QStringList{"render-map", island, "--mark-colours", "FF000G,FF00FF"} + tail,
        QStringList{"render-map", island, "--mark-colours", "#FF0000,FF00FF"} + tail,
        QStringList{"render-map", island, "--no-such-option"} + tail,
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.crashed);
        EXPECT_TRUE(run.err.contains("render-map")) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Whatever the kind, the picture never replaces a tile file that the island's texture
// map reads (a layer map draws no tiles, but a later texture map of the same island
// would find its picture gone).
TEST_F(CliRenderMap, NoKindOfMapIsWrittenOverATileFileTheIslandUses) {
    const QString island = Island();
    const QString tiles = Tiles();
    QFile tileFile(tiles + "/0500.bmp");
    ASSERT_TRUE(tileFile.open(QIODevice::ReadOnly));
    const QByteArray tileBytes = tileFile.readAll();
    tileFile.close();
    for (const char* kind : {"texture", "fertility", "height"}) {
        SCOPED_TRACE(kind);
        const CliRun run =
            RunCli({"render-map", island, "--tiles", tiles, "--kind", kind, "-o", tiles + "/0500.bmp"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("0500.bmp: is an input of this command")) << run.err.toStdString();
    }
    ASSERT_TRUE(tileFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(tileFile.readAll(), tileBytes);
}

TEST_F(CliRenderMap, FileErrorsExit1AndLeaveNoPicture) {
    const QString island = Island();
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        QString island;
        QString out;
        QString named; // the file the message names
    };
    const Case cases[] = {
        {Path("missing.scp"), Path("a.png"), Path("missing.scp")},
        {island, Path("no/such/folder/b.png"), Path("no/such/folder/b.png")},
        {island, Path("blocker/c.png"), Path("blocker/c.png")}, // a file where a folder should be
        {island, Path("GFX"), Path("GFX")},                     // a folder where the file should be
    };
    ASSERT_TRUE(QDir().mkpath(Path("GFX")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        const CliRun run = RunCli({"render-map", c.island, "--tiles", Tiles(), "-o", c.out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Nothing was left behind: no picture, no temporary file.
    QStringList left = QDir(dir_.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Insel12.scp", "blocker"}));
    EXPECT_TRUE(QDir(Path("GFX")).isEmpty());
}

} // namespace
