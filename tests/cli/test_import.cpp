// quarnite-cli import, run as a user would.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"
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

TEST_F(CliImport, PrintsTheNewTextureAndWritesItsFiles) {
    // As editors write them: a 124-byte header and a table of only 16 colours.
    const Tools::BitmapPlan plan = Tools::PaletteBitmap(16, 124);
    const QString bitmap = Bitmap("Blume.bmp", Tools::BuildBitmap(plan));
    const QString folder = Path("out/new");
    const CliRun run = RunCli({"import", bitmap, "--archive", archive_, "--out", folder, "--owner", "Me"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "texture 7B Blume.bmp\npalette 41\nfolder " + folder + "\nfiles 37\n");

    const QDir out(folder);
    QStringList written = out.entryList(QDir::Files);
    EXPECT_EQ(written.size(), 37);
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

    // --json: the same values, and the files by the names they were written under.
    const CliRun json = RunCli({"import", bitmap, "--archive", archive_, "--out", Path("out2"), "--name",
                                "Blumen%1wiese", "--owner", "Me", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.startsWith("{\n    \"texture\": \"7B\",\n    \"name\": \"Blumen%1wiese\",\n"))
        << json.out.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object.value("palette").toInt(), 41);
    EXPECT_EQ(object.value("folder").toString(), Path("out2"));
    const QJsonArray files = object.value("files").toArray();
    ASSERT_EQ(files.size(), 37);
    EXPECT_EQ(files[0].toString(), "7Braw.bmp");
    QStringList listed;
    for (const QJsonValue& file : files) {
        listed.append(file.toString());
    }
    listed.sort();
    QStringList inFolder = QDir(Path("out2")).entryList(QDir::Files);
    inFolder.sort();
    EXPECT_EQ(listed, inFolder);
}

TEST_F(CliImport, ARefusedBitmapReportsItsHeaderOnStderrAndWritesNothing) {
    Tools::BitmapPlan trueColour;
    trueColour.bitsPerPixel = 24;
    trueColour.pixels.assign(3 * 65536, 0x80);
    const Tools::Bytes whole = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    struct Case {
        const char* what;
        Tools::Bytes bytes;
        QString bits;
        bool saysWhy; // a line of its own before the error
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
        EXPECT_EQ(run.out, "");
        QStringList lines = run.err.split('\n');
        ASSERT_EQ(lines.takeLast(), "");
        ASSERT_EQ(lines.size(), c.saysWhy ? 8 : 7) << run.err.toStdString();
        EXPECT_EQ(lines[0], "Signature: BM");
        EXPECT_EQ(lines[3], "Width, height: 256, 256");
        EXPECT_EQ(lines[4], "Bits per pixel: " + c.bits);
        if (c.saysWhy) {
            EXPECT_TRUE(lines[6].contains("too short")) << lines[6].toStdString();
        }
        EXPECT_TRUE(lines.last().startsWith("quarnite-cli: " + bitmap + ": cannot be imported: "))
            << lines.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path("never")));
    }
}

TEST_F(CliImport, RefusesBadNamesOtherPicturesAndAFileAsFolderBeforeWriting) {
    const QString bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    Tools::BitmapPlan small = Tools::PaletteBitmap(256);
    small.width = 128;
    small.pixels.resize(128 * 256);
    const QString smallBitmap = Bitmap("small.bmp", Tools::BuildBitmap(small));
    const QString png = Bitmap("p.bmp", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    const QString gif = Bitmap("g.bmp", {'G', 'I', 'F', '8', '9', 'a'});
    const QString jpeg = Bitmap("j.bmp", {0xFF, 0xD8, 0xFF, 0xE0});
    const QString text = Bitmap("notes.bmp", {'n', 'o', 't', 'e', 's'});
    const QString junk = Bitmap("junk.bmp", {'B', 'M', 'x'});
    const QString aFile = Bitmap("plain", {'x'});
    struct Case {
        QString bitmap;
        QStringList extra;
        QString err;
    };
    const QString prefix = "quarnite-cli: ";
    const Case cases[] = {
        {bitmap,
         {"--name", "N", "--owner", "Me"},
         prefix + "import: the texture name needs at least 2 characters"},
        {bitmap,
         {"--name", "N", "--owner", "M"},
         prefix + "import: the texture name needs at least 2 characters"},
        {bitmap, {"--owner", "M"}, prefix + "import: the owner needs at least 2 characters"},
        {bitmap, {"--owner", ""}, prefix + "import: the owner needs at least 2 characters"},
        // A PNG or GIF signature alone is taken to its decoder, which finds it cut short.
        {png, {"--owner", "Me"}, prefix + png + ": a damaged PNG file (end of stream)"},
        {gif, {"--owner", "Me"}, prefix + gif + ": a damaged GIF file (No screen descriptor detected)"},
        {jpeg, {"--owner", "Me"}, prefix + jpeg + ": a JPEG picture, not a BMP, PNG or GIF file"},
        {text, {"--owner", "Me"}, prefix + text + ": not a BMP, PNG or GIF file"},
        {junk, {"--owner", "Me"}, prefix + junk + ": cannot be read as a picture"},
        {smallBitmap,
         {"--owner", "Me"},
         prefix + smallBitmap + ": the picture is 128 x 256 pixels; a texture is 256 x 256"},
        {bitmap, {"--owner", "Me", "--out", aFile}, prefix + aFile + ": not a folder"},
        {bitmap,
         {"--owner", "Me", "--out", aFile + "/sub"},
         prefix + aFile + "/sub: cannot be made a folder: " + aFile + " is not a folder"},
        {bitmap,
         {"--owner", "Me", "--archive", Path("none.tex")},
         prefix + Path("none.tex") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err.toStdString());
        // The later --out and --archive win over the first.
        const CliRun run =
            RunCli(QStringList{"import", c.bitmap, "--archive", archive_, "--out", Path("o")} + c.extra);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err + '\n');
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(QFileInfo::exists(Path("o")));
    }
}

TEST_F(CliImport, UsageNamesTheRequiredOptionsThatAreMissing) {
    const QString bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    const QString usage = "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name "
                          "NAME] [--format bmp|png] "
                          "[--json]";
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
        EXPECT_EQ(run.err, "quarnite-cli: import: missing " + c.missing +
                               "; see 'quarnite-cli import --help'\nUsage: " + usage + "\n");
        EXPECT_FALSE(QFileInfo::exists(Path("o")));
    }
    // The help marks the three required options as such.
    const CliRun help = RunCli({"import", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--archive <ARCHIVE>", "--out <DIR>", "--owner <OWNER>"}) {
        const QString line = help.out.split('\n').filter(option).value(0).simplified();
        EXPECT_TRUE(line.endsWith("(required).")) << help.out.toStdString();
    }
}

} // namespace
