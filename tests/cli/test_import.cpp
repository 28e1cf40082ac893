// quarnite-cli import, run as a user would.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CliImport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // 40 palettes and highest texture 0x7A: the import proposes palette 41 and texture 0x7B.
        Tools::ArchivePlan plan;
        for (uint16_t i = 1; i <= 40; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i));
        }
        plan.textures = {{0x05, 1, {}, "Wiese", {}}, {0x7A, 2, {}, "Sand", {}}};
        archive_ = Path("Felder.tex");
        Tools::WriteBytes(archive_.toStdString(), Tools::BuildArchive(plan).bytes);
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Bitmap(const QString& name, const Tools::Bytes& bytes) {
        Tools::WriteBytes(Path(name).toStdString(), bytes);
        return Path(name);
    }

    QTemporaryDir dir_;
    QString archive_;
};

TEST_F(CliImport, PrintsTheReportAndWritesTheNewTexturesFiles) {
    // As editors write them: a 124-byte header and a table of only 16 colours.
    const Tools::BitmapPlan plan = Tools::PaletteBitmap(16, 124);
    const QString bitmap = Bitmap("Blume.bmp", Tools::BuildBitmap(plan));
    const CliRun run =
        RunCli({"import", bitmap, "--archive", archive_, "--out", Path("out/new"), "--owner", "Me"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList expected = {
        MainString(204),       MainString(206) + "202", MainString(207) + "124", MainString(208) + "256, 256",
        MainString(209) + "8", MainString(210) + "0",   MainString(214) + "41",  MainString(215),
        MainString(216),       MainString(217)};
    EXPECT_EQ(run.out, expected.join('\n') + '\n');

    const QDir out(Path("out/new"));
    EXPECT_EQ(out.entryList(QDir::Files).size(), 37);
    EXPECT_TRUE(out.exists("7B00.bmp") && out.exists("7BB4.bmp"));
    // The raw bitmap holds exactly the bitmap's colours (the rest black) and pixels.
    const QByteArray raw = ReadAll(out.filePath("7Braw.bmp"));
    ASSERT_EQ(raw.size(), 66614);
    for (int i = 0; i < 256; ++i) {
        const uint32_t colour = i < 16 ? plan.colours[static_cast<std::size_t>(i)] : 0;
        ASSERT_EQ(raw.mid(54 + 4 * i, 4), QByteArray::fromRawData(reinterpret_cast<const char*>(&colour), 4))
            << i;
    }
    EXPECT_EQ(raw.mid(1078), QByteArray(reinterpret_cast<const char*>(plan.pixels.data()), 65536));

    // --name names the texture; the files are named after the ID alone.
    const CliRun named = RunCli({"import", bitmap, "--archive", archive_, "--out", Path("out2"), "--name",
                                 "Blumenwiese", "--owner", "Me"});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(Path("out2/7Braw.bmp")));
}

TEST_F(CliImport, ARefusedBitmapReportsOnStderrAndWritesNothing) {
    Tools::BitmapPlan trueColour;
    trueColour.bitsPerPixel = 24;
    trueColour.pixels.assign(3 * 65536, 0x80);
    const Tools::Bytes whole = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    struct Case {
        const char* what;
        Tools::Bytes bytes;
        QString bits; // the value after line 209
        bool saysWhy; // an own line after 211 to 213
    };
    const Case cases[] = {
        {"24 bits", Tools::BuildBitmap(trueColour), "24", false},
        {"cut short", Tools::Bytes(whole.begin(), whole.end() - 100), "8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bitmap = Bitmap("refused.bmp", c.bytes);
        const CliRun run =
            RunCli({"import", bitmap, "--archive", archive_, "--out", Path("never"), "--owner", "Me"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        QStringList lines = run.err.split('\n');
        ASSERT_EQ(lines.takeLast(), "");
        ASSERT_EQ(lines.size(), c.saysWhy ? 10 : 9);
        EXPECT_EQ(lines[0], MainString(204));
        EXPECT_EQ(lines[4], MainString(209) + c.bits);
        EXPECT_EQ(lines.mid(6, 3), (QStringList{MainString(211), MainString(212), MainString(213)}));
        if (c.saysWhy) {
            EXPECT_TRUE(lines[9].contains("too short")) << lines[9].toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Path("never")));
    }
}

TEST_F(CliImport, RefusesShortNamesAndOwnersAndWhatIsNoPicture) {
    const QString bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    struct Case {
        QStringList extra;
        QString err;
    };
    const Case cases[] = {
        {{"--name", "N", "--owner", "Me"}, MainString(201) + '\n'},
        {{"--name", "N", "--owner", "M"}, MainString(201) + '\n'}, // both short: the name is named
        {{"--owner", "M"}, MainString(227) + '\n'},
        {{"--owner", ""}, MainString(227) + '\n'},
    };
    for (const Case& c : cases) {
        const CliRun run =
            RunCli(QStringList{"import", bitmap, "--archive", archive_, "--out", Path("o")} + c.extra);
        EXPECT_EQ(run.exitCode, 1) << c.extra.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(QFileInfo::exists(Path("o")));
    }

    const QString text = Bitmap("notes.bmp", {'n', 'o', 't', 'e', 's'});
    const CliRun notPicture =
        RunCli({"import", text, "--archive", archive_, "--out", Path("o"), "--owner", "Me"});
    EXPECT_EQ(notPicture.exitCode, 1);
    EXPECT_EQ(notPicture.err, "quarnite-cli: " + text + ": cannot be read as a picture\n");

    Tools::BitmapPlan small = Tools::PaletteBitmap(256);
    small.width = 128;
    small.pixels.resize(128 * 256);
    const CliRun wrongSize = RunCli({"import", Bitmap("small.bmp", Tools::BuildBitmap(small)), "--archive",
                                     archive_, "--out", Path("o"), "--owner", "Me"});
    EXPECT_EQ(wrongSize.exitCode, 1);
    EXPECT_EQ(wrongSize.err, MainString(220) + '\n');
}

TEST_F(CliImport, UsageNamesTheRequiredOptionsThatAreMissing) {
    const QString bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    const QString usage =
        "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME]";
    struct Case {
        QStringList options;
        QString missing;
    };
    const Case cases[] = {
        {{"--archive", archive_, "--out", Path("o")}, "--owner"},
        {{"--archive", archive_, "--out", Path("o"), "--name", "Blume"}, "--owner"},
        {{"--out", Path("o"), "--owner", "Me"}, "--archive"},
        {{}, "--archive, --out, --owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliRun run = RunCli(QStringList{"import", bitmap} + c.options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "quarnite-cli: import: missing " + c.missing + "\nUsage: " + usage +
                               "\nRun 'quarnite-cli --help' for the commands.\n");
        EXPECT_FALSE(QFileInfo::exists(Path("o")));
    }
    const CliRun help = RunCli({"import", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    const QString ownerLine = help.out.split('\n').filter("--owner <OWNER>").value(0).simplified();
    EXPECT_TRUE(ownerLine.endsWith("required).")) << help.out.toStdString();
}

} // namespace
