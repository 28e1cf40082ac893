// What every command says: wrong files refused in one message form, names shown safely,
// usage errors that name the command's help, and a man page that agrees with --help.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Tools::TileId;

class CliMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Tools::ArchivePlan plan;
        for (uint16_t i = 1; i <= 30; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i));
        }
        plan.textures = {{0x0A, 7, {}, "Wiese", {}}};
        archiveBytes_ = Tools::BuildArchive(plan).bytes;
        archive_ = Write("Felder.tex", archiveBytes_);
        island_ = WriteTileIsland(Path("Gut.scp"), {TileId(0x0A, 0, 0)});
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const QString& name, const Tools::Bytes& bytes) const {
        QDir().mkpath(QFileInfo(Path(name)).path());
        Tools::WriteBytes(Path(name).toStdString(), bytes);
        return Path(name);
    }

    QTemporaryDir dir_;
    Tools::Bytes archiveBytes_;
    QString archive_;
    QString island_;
};

// Every command that reads islands, with a file that is none named directly and found in a folder.
TEST_F(CliMessages, FilesThatAreNoIslandsAreRefusedByNameAndCountedInAFolder) {
    const Tools::Bytes bitmap = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    const Tools::Bytes noInsel = {'G', 'F', 'X', 'I', 'D', 0, 0, 0, 0, 0};
    struct Wrong {
        QString name;
        Tools::Bytes bytes;
        QString reason;
    };
    const QString noChunk = "not an island file (no INSEL chunk)";
    const Wrong wrongs[] = {
        {"Copy.tex", archiveBytes_, "a texture archive, not an island file"},
        {"Picture.bmp", bitmap, noChunk},
        {"empty", {}, noChunk},
        {"Nothing.scp", noInsel, noChunk},
    };
    const QString png = Path("map.png");
    const QString tiles = Path("tiles");
    QDir().mkpath(tiles);
    // The command line before and after the paths.
    struct Command {
        QStringList head;
        QStringList tail;
        bool takesFolders;
    };
    const Command commands[] = {
        {{"texture-use"}, {}, true},   {{"palette-use", archive_, "7"}, {}, true},
        {{"upgrade-check"}, {}, true}, {{"find-texture", "0A"}, {}, true},
        {{"island"}, {}, false},       {{"render-map"}, {"--tiles", tiles, "-o", png}, false},
    };
    for (const Wrong& wrong : wrongs) {
        const QString named = Write(wrong.name, wrong.bytes);
        // In a folder: the same bytes under an island's name, beside a real island.
        const QString folder = Path("folder-" + wrong.name);
        const QString found = Write("folder-" + wrong.name + "/In.scp", wrong.bytes);
        WriteTileIsland(folder + "/Gut.scp", {TileId(0x0A, 0, 0)});
        for (const Command& command : commands) {
            SCOPED_TRACE((command.head.front() + " " + wrong.name).toStdString());
            const QString message = "quarnite-cli: " + named + ": " + wrong.reason + "\n";
            if (!command.takesFolders) {
                const CliRun run = RunCli(command.head + QStringList{named} + command.tail);
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, message);
                EXPECT_EQ(run.out, "");
                EXPECT_FALSE(QFile::exists(png));
                continue;
            }
            // Named alone: one message, and no result for no island.
            const CliRun alone = RunCli(command.head + QStringList{named} + command.tail);
            EXPECT_EQ(alone.exitCode, 1);
            EXPECT_EQ(alone.err, message);
            EXPECT_EQ(alone.out, "");
            // Named beside an island: refused and left out, the island still reported.
            const CliRun direct = RunCli(command.head + QStringList{named, island_} + command.tail);
            EXPECT_EQ(direct.exitCode, 1);
            EXPECT_TRUE(direct.err.startsWith(message)) << direct.err.toStdString();
            EXPECT_FALSE(direct.err.contains("could not be used")) << direct.err.toStdString();
            EXPECT_TRUE(direct.out.contains(command.head.front() == "texture-use" ? "0A,1,1,0,0,0" : island_))
                << direct.out.toStdString();
            // Found in a folder: counted as the window counts it, with a warning.
            const CliRun inFolder = RunCli(command.head + QStringList{folder} + command.tail);
            EXPECT_EQ(inFolder.exitCode, 0) << inFolder.err.toStdString();
            EXPECT_TRUE(inFolder.err.startsWith("quarnite-cli: " + found + ": warning: " + noChunk +
                                                "; counted as the window counts it\n"))
                << inFolder.err.toStdString();
        }
    }
}

TEST_F(CliMessages, AnIslandWhereAnArchiveIsExpectedIsRefused) {
    const QString message = "quarnite-cli: " + island_ + ": an island file, not a texture archive\n";
    const QStringList runs[] = {
        {"textures", island_},
        {"export", island_, Path("out")},
        {"palette-use", island_, "7", island_},
        {"island", island_, "--archive", island_},
        {"import", Write("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256))), "--archive", island_,
         "--out", Path("out"), "--owner", "Me"},
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.front().toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(QFile::exists(Path("out")));
    }
}

TEST_F(CliMessages, RenderMapRefusesATileFolderItCannotUseBeforeDrawing) {
    const QString png = Path("map.png");
    const QString aFile = Write("plain", {'x'});
    QDir().mkpath(Path("empty"));
    const struct {
        QString tiles;
        QString reason;
    } cases[] = {
        {Path("nonexist"), "no such folder"},
        {aFile, "not a folder"},
        {Path("empty"), "holds none of the tile files this island needs (1 missing: 0A00.bmp)"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({"render-map", island_, "--tiles", c.tiles, "-o", png});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quarnite-cli: " + c.tiles + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(QFile::exists(png));
    }
}

// A newline, a tab, an escape, a backslash, a C1 control and a byte that is not UTF-8 in
// a name: every plain line stays one line and shows them escaped.
TEST_F(CliMessages, ControlCharactersInNamesAreEscapedInPlainText) {
    const std::string folder = Path("odd").toStdString();
    QDir().mkpath(Path("odd"));
    const std::string name = folder + "/a\nb\tc\x1B[31m\\d\xC2\x85"
                                      "e\xFF.scp";
    const std::string shown = folder + "/a\\nb\\tc\\x1B[31m\\\\d\\x85e\\xFF.scp";
    Tools::WriteBytes(name, Tools::BuildIsland([] {
                          Tools::IslandPlan plan;
                          plan.tiles = {{0, 0, 2, {TileId(0x33, 0, 0), TileId(0x0A, 0, 0)}}};
                          return plan;
                      }()));
    const QString expectedShown = QString::fromStdString(shown);

    const CliRun paletteUse = RunCliWithBytes({"palette-use", archive_.toStdString(), "7", folder});
    EXPECT_EQ(paletteUse.exitCode, 0) << paletteUse.err.toStdString();
    EXPECT_EQ(paletteUse.out, expectedShown + "\n1 islands\n");

    const CliRun upgrade = RunCliWithBytes({"upgrade-check", folder});
    EXPECT_EQ(upgrade.out, expectedShown + ": holds tiles of textures that version 2 moves to new IDs\n");

    const CliRun use = RunCliWithBytes({"texture-use", folder});
    EXPECT_EQ(use.err, "quarnite-cli: " + expectedShown + ": uses a texture identical to another one\n");

    const CliRun missing = RunCliWithBytes({"island", folder + "/gone\n.scp"});
    EXPECT_EQ(missing.err, "quarnite-cli: " + QString::fromStdString(folder) +
                               "/gone\\n.scp: No such file or "
                               "directory\n");

    // What was typed, quoted in a usage error.
    const CliRun option = RunCli({"textures", "--x\ny", archive_});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_TRUE(option.err.startsWith("quarnite-cli: textures: unknown option 'x\\ny'; see"))
        << option.err.toStdString();

    // A name holding "%4" keeps it: the result line is filled in one pass.
    const QString exported = Path("ex%4port\n");
    const CliRun exportRun = RunCli({"export", archive_, exported});
    EXPECT_EQ(exportRun.exitCode, 0) << exportRun.err.toStdString();
    EXPECT_EQ(exportRun.out, "Exported 1 textures (37 files) to " + Path("ex%4port\\n") + "\n");

    // The texture table escapes names by the same rule.
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {{0x05, 1, {}, "Tab\there\\", {}}};
    const CliRun table = RunCli({"textures", Write("odd.tex", Tools::BuildArchive(plan).bytes)});
    EXPECT_TRUE(table.out.contains("05\tTab\\there\\\\\t")) << table.out.toStdString();

    // CSV quotes the field that holds a line break; JSON keeps the name as it is.
    const CliRun byIsland = RunCliWithBytes({"texture-use", folder, "--by-island"});
    EXPECT_TRUE(byIsland.out.contains("\"" + QString::fromStdString(folder) + "/a\nb"))
        << byIsland.out.toStdString();
}

// A TMainStrings.txt beside the program changes nothing the command line prints.
TEST_F(CliMessages, TheCommandLinesTextsAreItsOwn) {
    const QString program = Path("bin/quarnite-cli");
    QDir().mkpath(Path("bin"));
    ASSERT_TRUE(QFile::copy(QUARNITE_CLI_PATH, program));
    QString numbered;
    for (int n = 0; n < 400; ++n) {
        numbered += QStringLiteral("window text %1\n").arg(n);
    }
    const QByteArray text = numbered.toUtf8();
    Write("bin/TMainStrings.txt", Tools::Bytes(text.begin(), text.end()));
    const QStringList runs[] = {
        {"upgrade-check", island_},
        {"palette-use", Write("Few.tex", {}), "7", island_},
        {"import", Write("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256))), "--archive", archive_,
         "--out", Path("out"), "--owner", "M"},
    };
    for (const QStringList& arguments : runs) {
        QProcess process;
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray printed = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_FALSE(printed.contains("window text")) << printed.toStdString();
        const CliRun usual = RunCli(arguments);
        EXPECT_EQ(printed, usual.out.toUtf8() + usual.err.toUtf8());
    }
}

// The usage of every command as --help gives it, the synopsis and command headings of the
// man page, and what a usage error shows all agree.
TEST(CliUsage, HelpUsageErrorsAndTheManPageAgree) {
    const CliRun help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList commands;
    bool inList = false;
    for (const QString& line : help.out.split('\n')) {
        if (line == "Commands:") {
            inList = true;
        } else if (inList && line.startsWith("  ")) {
            commands.append(line.simplified().section(' ', 0, 0));
        } else {
            inList = false;
        }
    }
    ASSERT_GE(commands.size(), 9) << help.out.toStdString();
    EXPECT_EQ(RunCli({"help"}).out, help.out);

    // The man page's text of a line of .B with font changes and escaped hyphens.
    const auto roffText = [](QString line) {
        line.remove(QRegularExpression(R"(\\f[BIRP])"));
        return line.replace("\\-", "-").replace("\\e", "\\").simplified();
    };
    QFile page(QUARNITE_CLI_MAN_PAGE);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    std::map<QString, QString> synopsis;
    std::map<QString, QString> headings;
    QString section;
    QString previous;
    for (const QString& line : QString::fromUtf8(page.readAll()).split('\n')) {
        if (line.startsWith(".SH ")) {
            section = line.mid(4);
        } else if (section == "SYNOPSIS" && line.startsWith(".B quarnite\\-cli ")) {
            const QString text = roffText(line.mid(3));
            synopsis[text.section(' ', 1, 1)] = text;
        } else if (section == "COMMANDS" && previous == ".TP" && line.startsWith(".B ")) {
            const QString text = roffText(line.mid(3));
            headings[text.section(' ', 0, 0)] = "quarnite-cli " + text;
        }
        previous = line;
    }

    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        const CliRun commandHelp = RunCli({command, "--help"});
        ASSERT_EQ(commandHelp.exitCode, 0);
        const QString usage = commandHelp.out.section('\n', 0, 0).mid(QString("Usage: ").size());
        EXPECT_TRUE(usage.startsWith("quarnite-cli " + command + " ")) << usage.toStdString();
        EXPECT_EQ(synopsis[command], usage);
        EXPECT_EQ(headings[command], usage);
        EXPECT_EQ(RunCli({"help", command}).out, commandHelp.out);
        // Every help names --help-all; it prints the same help, with no ARCHIVE needed.
        const CliRun all = RunCli({command, "--help-all"});
        EXPECT_EQ(all.exitCode, 0);
        EXPECT_EQ(all.out, commandHelp.out);
        EXPECT_EQ(all.err, "");

        const CliRun wrong = RunCli({command, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_EQ(wrong.err, "quarnite-cli: " + command +
                                 ": unknown option 'no-such-option'; see 'quarnite-cli " + command +
                                 " --help'\nUsage: " + usage + "\n");
    }
    const CliRun topAll = RunCli({"--help-all"});
    EXPECT_EQ(topAll.exitCode, 0);
    EXPECT_EQ(topAll.out, help.out);
    const CliRun unknown = RunCli({"nope"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.startsWith("quarnite-cli: unknown command 'nope'; see 'quarnite-cli --help'\n"));
}

} // namespace
