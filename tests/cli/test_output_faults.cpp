// Outputs that reach an input by a descriptor, by standard output or by a link; names of
// standard output however spelt; closed descriptors, full disks, non-blocking pipes and a
// low open-file limit. Each row ran wrong once: the input was overwritten, the message
// named "-", the output stopped at 64 KiB, or the export failed.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
        islandBytes_ = ReadAll(Path("isl.scp"));
        archiveBytes_ = ReadAll(Path("F.tex"));
    }

    std::string Path(const std::string& name) const { return dir_.filePath(name); }

    // Runs a shell line in the folder, "$Q" standing for quarnite-cli.
    CliRun Shell(const std::string& line) {
        return RunProgram("/bin/sh",
                          {"-c", "cd \"$1\" || exit 99; Q=\"$0\"; " + line, CliUnderTest(), dir_.path()});
    }

    TempFolder dir_;
    std::string islandBytes_;
    std::string archiveBytes_;
};

// Every output is compared with the run's inputs, whatever name or descriptor reaches it,
// and the refusal comes before a byte is written.
TEST_F(CliOutputFaults, OutputsOntoAnInputAreRefusedByAnyName) {
    SKIP_FOR_WINDOWS_PROGRAM("/proc/self/fd and /dev/fd name Linux descriptors");
    ::link(Path("isl.scp").c_str(), Path("hard.csv").c_str());
    ::symlink("isl.scp", Path("soft.csv").c_str());
    const std::string input = "is an input of this command; choose another name";
    const std::pair<std::string, std::string> rows[] = {
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o /proc/self/fd/3 3<>isl.scp",
         "/proc/self/fd/3"},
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
        SCOPED_TRACE(line);
        const CliRun run = Shell(line);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, "quarnite-cli: " + shown + ": " + input)) << run.err;
        EXPECT_EQ(ReadAll(Path("isl.scp")), islandBytes_);
        EXPECT_EQ(ReadAll(Path("F.tex")), archiveBytes_);
    }
}

// A descriptor closed at the start is not the program's own descriptor of that number;
// errors on "-" name standard output.
TEST_F(CliOutputFaults, ClosedDescriptorsAndFullDisksAreNamedAsTheUserKnowsThem) {
    SKIP_FOR_WINDOWS_PROGRAM("/dev/fd and /dev/full are Linux devices");
    const std::pair<std::string, std::string> rows[] = {
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o /dev/fd/3 3>&-",
         "/dev/fd/3: Bad file descriptor"},
        {"\"$Q\" render-map isl.scp --tiles T --kind height -o - >/dev/full",
         std::string("standard output: ") + std::strerror(ENOSPC)},
        {"\"$Q\" texture-use --csv - isl.scp >/dev/full",
         std::string("standard output: ") + std::strerror(ENOSPC)},
    };
    for (const auto& [line, message] : rows) {
        SCOPED_TRACE(line);
        const CliRun run = Shell(line);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, "quarnite-cli: " + message)) << run.err;
    }
}

// Spellings of standard output other than the plain one write to it, into a pipe too.
TEST_F(CliOutputFaults, EverySpellingOfStandardOutputReachesIt) {
    SKIP_FOR_WINDOWS_PROGRAM("/dev/stdout and /proc/self/fd are Linux spellings");
    const CliRun plain = RunCli({"texture-use", "--csv", "-", Path("isl.scp")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ::symlink("/dev/stdout", Path("out-link").c_str());
    for (const std::string& name :
         {std::string("//dev/stdout"), std::string("/dev//stdout"), std::string("/dev/./stdout"),
          std::string("/dev/../dev/stdout"), std::string("/proc/self/fd//1"),
          std::string("/proc/thread-self/fd/1"), std::string("/dev/fd/./1"), Path("out-link")}) {
        SCOPED_TRACE(name);
        const CliRun run = RunCli({"texture-use", "--csv", name, Path("isl.scp")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("out-link")));
}

// Plain standard output into a pipe left non-blocking waits and arrives whole.
TEST_F(CliOutputFaults, NonBlockingPipeGetsTheWholeOutput) {
    const CliRun plain = RunCli({"find-texture", "00", Path("isl.scp")});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_GT(plain.out.size(), 65536u);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string program = CliUnderTest();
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
    std::string got;
    char block[65536];
    for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) {
        got.append(block, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(got, plain.out);
}

// Under a limit of 64 open files a texture's 37 files no longer fit in one batch; the
// batch shrinks and every file is written. Import writes its files the same way.
TEST_F(CliOutputFaults, ExportAndImportWorkUnderSixtyFourOpenFiles) {
    SKIP_FOR_WINDOWS_PROGRAM("ulimit -n limits Linux descriptors, not Windows handles");
    const CliRun run = Shell("ulimit -n 64 && \"$Q\" export F.tex out");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesIn(dir_.filePath("out")).size(), 3u * 37u);
    Tools::WriteBytes(Path("new.bmp"), Tools::BuildBitmap(Tools::PaletteBitmap(16, 124)));
    const CliRun import = Shell("ulimit -n 64 && \"$Q\" import new.bmp --archive F.tex --out imported --owner Me");
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(FilesIn(dir_.filePath("imported")).size(), 37u);
}

// Tile files are opened relative to their folder: a --tiles path of 4,088 bytes leaves
// their whole paths past the system's limit, and the tiles are still found.
TEST_F(CliOutputFaults, TileFolderPastThePathLimitIsRead) {
    SKIP_FOR_WINDOWS_PROGRAM("Wine opens every name through its drive link, which takes this one past Linux's 4,096 bytes");
    std::string folder = dir_.path();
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
    const Tools::Bytes bmp = SolidBitmap(42, Rgb(0, 255, 0));
    // Written through a folder descriptor: the whole path is too long to open.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int file = ::openat(fd, "0500.bmp", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, bmp.data(), bmp.size()), static_cast<ssize_t>(bmp.size()));
    ::close(file);
    ::close(fd);
    const CliRun run = RunCli({"render-map", Path("tiled.scp"), "--tiles", folder, "-o", Path("map.png")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Contains(run.err, "holds none of the tile files")) << run.err;
    EXPECT_FALSE(Contains(run.err, "missing")) << run.err;
    const PngPicture map = ReadPng(Path("map.png"));
    ASSERT_FALSE(map.isNull());
    EXPECT_EQ(map.At(10, 10), Rgb(0, 255, 0));
}

} // namespace
