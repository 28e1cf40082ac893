#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

Tools::TexturePlan Texture(uint16_t id, uint16_t palette, std::string name) {
    Tools::TexturePlan t;
    t.id = id;
    t.palette = palette;
    t.name = std::move(name);
    t.pixels = Tools::PatternPixels(static_cast<uint8_t>(id));
    return t;
}

class CliTextures : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Write(const Tools::Bytes& bytes, const QString& name = "Felder.tex") {
        const QString path = dir_.filePath(name);
        Tools::WriteBytes(path.toStdString(), bytes);
        return path;
    }
    // Two palettes, three textures (one with a Windows-1252 name), version 1 with owners.
    Tools::ArchiveBytes Sample() {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(4)};
        plan.textures = {Texture(5, 1, "Gras"), Texture(300, 4, "M\xFChle"), Texture(0x1F, 1, "")};
        plan.version = 1;
        plan.userPalettes = {{4, "Palette owner"}};
        plan.userTextures = {{300, "J\xFCrgen"}};
        return Tools::BuildArchive(plan);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(CliTextures, PrintsTheTableInArchiveOrder) {
    const Tools::ArchiveBytes archive = Sample();
    const CliRun run = RunCli({"textures", Write(archive.bytes)});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto& o = archive.textureOffsets;
    const QString expected = QStringLiteral("ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n"
                                            "05\tGras\t%1\t%2\t%3\t1\t\n"
                                            "12C\tM\u00FChle\t%4\t%5\t%6\t4\tJ\u00FCrgen\n"
                                            "1F\t\t%7\t%8\t%9\t1\t\n")
                                 .arg(o[0].texture)
                                 .arg(o[0].head)
                                 .arg(o[0].body)
                                 .arg(o[1].texture)
                                 .arg(o[1].head)
                                 .arg(o[1].body)
                                 .arg(o[2].texture)
                                 .arg(o[2].head)
                                 .arg(o[2].body);
    EXPECT_EQ(run.out.toStdString(), expected.toStdString());
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(CliTextures, JsonHoldsCountersTexturesAndPalettes) {
    const Tools::ArchiveBytes archive = Sample();
    const QString file = Write(archive.bytes);
    const CliRun run = RunCli({"textures", file, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = document.object();
    EXPECT_EQ(root["file"].toString(), file);
    EXPECT_EQ(root["version"].toInt(), 1);
    EXPECT_EQ(root["textureCount"].toInt(), 3);
    EXPECT_EQ(root["highestTextureId"].toInt(), 300);
    EXPECT_EQ(root["paletteCount"].toInt(), 2);

    const QJsonArray textures = root["textures"].toArray();
    ASSERT_EQ(textures.size(), 3);
    const QJsonObject second = textures[1].toObject();
    EXPECT_TRUE(second["id"].isDouble());
    EXPECT_EQ(second["id"].toInt(), 300);
    EXPECT_EQ(second["idText"].toString(), "12C");
    EXPECT_EQ(second["name"].toString(), QStringLiteral("M\u00FChle"));
    EXPECT_EQ(second["textureOffset"].toInt(), archive.textureOffsets[1].texture);
    EXPECT_EQ(second["headOffset"].toInt(), archive.textureOffsets[1].head);
    EXPECT_EQ(second["bodyOffset"].toInt(), archive.textureOffsets[1].body);
    EXPECT_EQ(second["palette"].toInt(), 4);
    EXPECT_EQ(second["owner"].toString(), QStringLiteral("J\u00FCrgen"));
    EXPECT_EQ(textures[0].toObject()["owner"].toString(), "");

    const QJsonArray palettes = root["palettes"].toArray();
    ASSERT_EQ(palettes.size(), 2);
    EXPECT_EQ(palettes[0].toObject()["id"].toInt(), 1);
    EXPECT_EQ(palettes[0].toObject()["owner"].toString(), "");
    EXPECT_EQ(palettes[1].toObject()["id"].toInt(), 4);
    EXPECT_EQ(palettes[1].toObject()["owner"].toString(), "Palette owner");
}

TEST_F(CliTextures, UnreadableFileIsAFileError) {
    const QString missing = dir_.filePath("missing.tex");
    const std::pair<QString, QString> cases[] = {
        {missing, "quarnite-cli: " + missing + ": No such file or directory\n"},
        {dir_.path(), "quarnite-cli: " + dir_.path() + ": is a folder, not a file\n"},
    };
    for (const auto& [file, message] : cases) {
        const CliRun run = RunCli({"textures", file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(), message.toStdString());
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CliTextures, BadUsageExitsWithTwo) {
    const QString file = Write(Sample().bytes);
    const QStringList cases[] = {
        {},
        {"frobnicate", file},
        {"textures"},
        {"textures", file, file},
        {"textures", file, "--colour"},
        {"--no-such-option"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("Usage: quarnite-cli")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(CliTextures, HelpListsCommandsAndVersionPrints) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("textures")) << help.out.toStdString();
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("quarnite-cli ")) << version.out.toStdString();
    const CliRun commandHelp = RunCli({"textures", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_TRUE(commandHelp.out.contains("--json")) << commandHelp.out.toStdString();
}

TEST_F(CliTextures, TruncatedAndRandomFilesPrintWhatCanBeRead) {
    const Tools::ArchiveBytes archive = Sample();
    // Cut inside the second texture's body: two rows, the second without a name.
    const Tools::Bytes cut(archive.bytes.begin(),
                           archive.bytes.begin() + archive.textureOffsets[1].body + 500);
    CliRun run = RunCli({"textures", Write(cut, "cut.tex")});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("05\tGras\t"));
    EXPECT_TRUE(lines[2].startsWith("12C\t\t"));

    // A name holding a tab and a line break keeps its row on one line of seven cells, escaped.
    Tools::ArchivePlan plan;
    plan.textures = {Texture(1, 0, "two\tparts\nhere")};
    run = RunCli({"textures", Write(Tools::BuildArchive(plan).bytes, "odd.tex")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList oddLines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(oddLines.size(), 2);
    EXPECT_EQ(oddLines[1].split('\t').size(), 7);
    EXPECT_TRUE(oddLines[1].startsWith("01\ttwo\\tparts\\nhere\t"));

    std::mt19937 random(7);
    for (int k = 0; k < 4; ++k) {
        Tools::Bytes noise(1000 + random() % 5000);
        for (uint8_t& b : noise) {
            b = static_cast<uint8_t>(random());
        }
        run = RunCli({"textures", Write(noise, "noise.tex"), "--json"});
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(QJsonDocument::fromJson(run.out.toUtf8()).isNull());
    }
}

// The JSON is written texture by texture; it must read exactly as the whole document
// would from QJsonDocument.
TEST_F(CliTextures, JsonIsTheIndentedDocumentByteForByte) {
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {Texture(5, 1, "a \"quoted\" \\ name\twith\x01 controls"), Texture(6, 1, "M\xFChle"),
                     Texture(7, 9, "")};
    plan.version = 1;
    plan.userPalettes = {{1, "Palette owner"}};
    const QString file = Write(Tools::BuildArchive(plan).bytes);
    const QString emptyFile = Write({}, "empty.tex");
    for (const QString& path : {file, emptyFile}) {
        const CliRun run = RunCli({"textures", path, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonDocument parsed = QJsonDocument::fromJson(run.out.toUtf8());
        ASSERT_FALSE(parsed.isNull());
        EXPECT_EQ(run.out.toStdString(), parsed.toJson(QJsonDocument::Indented).toStdString());
    }
}

// Files that once hung, wrapped counts or took gigabytes: each ends cleanly, saying why
// when it cannot be read. The records case prints about 900 MB of table (every name
// runs 16,708 bytes into the records after it); the lines are counted as they come.
TEST_F(CliTextures, HostileFilesEndCleanlyInBoundedMemory) {
    const QString fifo = dir_.filePath("pipe.tex");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::string records;
    while (records.size() + 19 <= (1u << 20)) {
        records += "TEXTUREHEADBODYNAME";
    }
    const QString recordsFile = Write(Tools::Bytes(records.begin(), records.end()), "records.tex");
    const struct {
        const char* label;
        QString file;
        int exitCode;
        QString err;
        qint64 lines;
    } cases[] = {
        {"FIFO without a writer", fifo, 1, "quarnite-cli: " + fifo + ": not a regular file\n", 0},
        {"character device", "/dev/zero", 1, "quarnite-cli: /dev/zero: not a regular file\n", 0},
        {"1 MiB of back-to-back records", recordsFile, 0, "", static_cast<qint64>(records.size() / 19) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QProcess process;
        process.start(QUARNITE_CLI_PATH, {"textures", c.file});
        qint64 lines = 0;
        QDeadlineTimer hang(120000); // only a hang ever takes this long
        while (process.state() != QProcess::NotRunning && !hang.hasExpired()) {
            process.waitForReadyRead(100);
            lines += process.readAllStandardOutput().count('\n');
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            FAIL() << "quarnite-cli did not finish";
        }
        lines += process.readAllStandardOutput().count('\n');
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).toStdString(), c.err.toStdString());
        EXPECT_EQ(lines, c.lines);
    }
    // The largest of the runs above; before, the records took 5.5 GB.
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "kB";
}

TEST_F(CliTextures, ArchiveWithNothingInItIsReadWithAWarning) {
    const QString empty = Write({}, "empty.tex");
    const QString zeros = Write(Tools::Bytes(100000, 0), "zeros.tex");
    for (const QString& file : {empty, zeros}) {
        const CliRun run = RunCli({"textures", file});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.toStdString(), "ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n");
        EXPECT_EQ(run.err.toStdString(),
                  ("quarnite-cli: " + file + ": warning: no palettes or textures found\n").toStdString());
    }
    // A palette alone is something.
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    EXPECT_TRUE(RunCli({"textures", Write(Tools::BuildArchive(plan).bytes, "palette.tex")}).err.isEmpty());
}
