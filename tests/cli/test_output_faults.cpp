// Outputs that reach an input by a descriptor, by standard output or by a link; names of
// standard output however spelt; closed descriptors, full disks, non-blocking pipes and a
// low open-file limit. Each row ran wrong once: the input was overwritten, the message
// named "-", the output stopped at 64 KiB, or the export failed.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CliOutputFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // 100 rows of 100 tiles of texture 0: a CSV of its cells is far over 64 KiB.
        Tools::IslandPlan island;
        island.width = 128;
        island.secondSize = 128;
        for (uint16_t row = 0; row < 100; ++row) {
            island.tiles.push_back({0, row, 100, std::vector<uint16_t>(100, Tools::TileId(0, 1, 1))});
        }
        Tools::WriteBytes(Path("isl.scp"), Tools::BuildIsland(island));
        Tools::ArchivePlan archive;
        archive.palettes = {Tools::GradientPalette(1, 2)};
        for (uint16_t id = 1; id <= 3; ++id) {
            Tools::TexturePlan texture;
            texture.id = id;
            texture.palette = 1;
            texture.pixels = Tools::PatternPixels(static_cast<uint8_t>(id));
            archive.textures.push_back(std::move(texture));
        }
        Tools::WriteBytes(Path("F.tex"), Tools::BuildArchive(archive).bytes);
        std::filesystem::create_directory(Path("T"));
        islandBytes_ = ReadAll(QString::fromStdString(Path("isl.scp")));
        archiveBytes_ = ReadAll(QString::fromStdString(Path("F.tex")));
    }

    std::string Path(const std::string& name) const { return (dir_.path().toStdString() + "/") + name; }

    // Runs a shell line in the folder, "$Q" standing for quarnite-cli.
    CliRun Shell(const QString& line) {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start("/bin/sh", {"-c", "Q=\"$0\"; " + line, QUARNITE_CLI_PATH});
        CliRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the shell did not finish";
            return run;
        }
        run.crashed = process.exitStatus() != QProcess::NormalExit;
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir_;
    QByteArray islandBytes_;
    QByteArray archiveBytes_;
};

// Every output is compared with the run's inputs, whatever name or descriptor reaches it,
// and the refusal comes before a byte is written.
TEST_F(CliOutputFaults, OutputsOntoAnInputAreRefusedByAnyName) {
    ::link(Path("isl.scp").c_str(), Path("hard.csv").c_str());
    ::symlink("isl.scp", Path("soft.csv").c_str());
    const QString input = "is an input of this command; choose another name";
    const std::pair<QString, QString> rows[] = {
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o /proc/self/fd/3 3<>isl.scp", "/proc/self/fd/3"},
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o - >>isl.scp", "standard output"},
        {"\"$Q\" textures F.tex >>F.tex", "standard output"},
        {"\"$Q\" texture-use --by-island isl.scp >>isl.scp", "standard output"},
        {"\"$Q\" texture-use --csv /dev/fd/3 isl.scp 3<>isl.scp", "/dev/fd/3"},
        {"\"$Q\" find-texture --csv /dev/fd/3 00 isl.scp 3<>isl.scp", "/dev/fd/3"},
        {"\"$Q\" find-texture 00 isl.scp 1<>isl.scp", "standard output"},
        {"\"$Q\" find-texture --csv hard.csv 00 isl.scp", "hard.csv"},
        {"\"$Q\" find-texture --csv soft.csv 00 isl.scp", "soft.csv"},
    };
    for (const auto& [line, shown] : rows) {
        SCOPED_TRACE(line.toStdString());
        const CliRun run = Shell(line);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("quarnite-cli: " + shown + ": " + input)) << run.err.toStdString();
        EXPECT_EQ(ReadAll(QString::fromStdString(Path("isl.scp"))), islandBytes_);
        EXPECT_EQ(ReadAll(QString::fromStdString(Path("F.tex"))), archiveBytes_);
    }
}

// A descriptor closed at the start is not the program's own descriptor of that number;
// errors on "-" name standard output.
TEST_F(CliOutputFaults, ClosedDescriptorsAndFullDisksAreNamedAsTheUserKnowsThem) {
    const std::pair<QString, QString> rows[] = {
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o /dev/fd/3 3>&-", "/dev/fd/3: Bad file descriptor"},
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o - >/dev/full",
         "standard output: " + QString::fromLocal8Bit(std::strerror(ENOSPC))},
        {"\"$Q\" texture-use --csv - isl.scp >/dev/full",
         "standard output: " + QString::fromLocal8Bit(std::strerror(ENOSPC))},
    };
    for (const auto& [line, message] : rows) {
        SCOPED_TRACE(line.toStdString());
        const CliRun run = Shell(line);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("quarnite-cli: " + message)) << run.err.toStdString();
    }
}

// Spellings of standard output other than the plain one write to it, into a pipe too.
TEST_F(CliOutputFaults, EverySpellingOfStandardOutputReachesIt) {
    const CliRun plain = RunCli({"texture-use", "--csv", "-", QString::fromStdString(Path("isl.scp"))});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    ::symlink("/dev/stdout", Path("out-link").c_str());
    for (const QString& name : QStringList{"//dev/stdout", "/dev//stdout", "/dev/./stdout", "/dev/../dev/stdout",
                                "/proc/self/fd//1", "/proc/thread-self/fd/1", "/dev/fd/./1",
                                QString::fromStdString(Path("out-link"))}) {
        SCOPED_TRACE(name.toStdString());
        const CliRun run = RunCli({"texture-use", "--csv", name, QString::fromStdString(Path("isl.scp"))});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, plain.out);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("out-link")));
}

// Plain standard output into a pipe left non-blocking waits and arrives whole.
TEST_F(CliOutputFaults, NonBlockingPipeGetsTheWholeOutput) {
    const CliRun plain = RunCli({"find-texture", "00", QString::fromStdString(Path("isl.scp"))});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_GT(plain.out.size(), 65536);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string program = QUARNITE_CLI_PATH;
    const std::string island = Path("isl.scp");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(program.c_str(), program.c_str(), "find-texture", "00", island.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    ::usleep(200000); // the pipe fills before anyone reads
    QByteArray got;
    char block[65536];
    for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) {
        got.append(block, static_cast<qsizetype>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(QString::fromUtf8(got), plain.out);
}

// Under a limit of 64 open files a texture's 37 files no longer fit in one batch; the
// batch shrinks and every file is written. Import writes its files the same way.
TEST_F(CliOutputFaults, ExportAndImportWorkUnderSixtyFourOpenFiles) {
    const CliRun run = Shell("ulimit -n 64 && \"$Q\" export F.tex out");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(dir_.filePath("out")).entryList(QDir::Files).size(), 3 * 37);
    Tools::WriteBytes(Path("new.bmp"), Tools::BuildBitmap(Tools::PaletteBitmap(16, 124)));
    const CliRun import = Shell("ulimit -n 64 && \"$Q\" import new.bmp --archive F.tex --out imported --owner Me");
    EXPECT_EQ(import.exitCode, 0) << import.err.toStdString();
    EXPECT_EQ(QDir(dir_.filePath("imported")).entryList(QDir::Files).size(), 37);
}

// Tile files are opened relative to their folder: a --tiles path of 4,088 bytes leaves
// their whole paths past the system's limit, and the tiles are still found.
TEST_F(CliOutputFaults, TileFolderPastThePathLimitIsRead) {
    std::string folder = dir_.path().toStdString();
    while (folder.size() + 256 < 4088) {
        folder += "/" + std::string(254, 'd');
    }
    folder += "/" + std::string(4088 - folder.size() - 1, 'e');
    ASSERT_EQ(folder.size(), 4088u);
    std::filesystem::create_directories(folder);
    Tools::IslandPlan island;
    island.width = 4;
    island.tiles = {{0, 0, 1, {Tools::TileId(0x05, 0, 0)}}};
    Tools::WriteBytes(Path("tiled.scp"), Tools::BuildIsland(island));
    QImage green(42, 42, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(green.save(&buffer, "bmp"));
    // Written through a folder descriptor: the whole path is too long to open.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int file = ::openat(fd, "0500.bmp", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, bmp.constData(), static_cast<std::size_t>(bmp.size())), bmp.size());
    ::close(file);
    ::close(fd);
    const CliRun run = RunCliWithBytes({"render-map", Path("tiled.scp"), "--tiles", folder, "-o", Path("map.png")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("holds none of the tile files")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("missing")) << run.err.toStdString();
}

} // namespace
