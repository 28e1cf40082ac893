// quarnite-cli at the edges of its process: its own folder, its standard descriptors,
// and names whose bytes are not UTF-8.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ended {
    int status = 0;
    std::string err;
};

// Runs program with arguments as bytes; prepare sets up the child's descriptors 0 and 1
// before the program starts. stderr is collected.
Ended RunPrepared(const std::string& program, const std::vector<std::string>& arguments,
                  const std::function<void()>& prepare) {
    char errName[] = "/tmp/quarnite_edges_err_XXXXXX";
    const int errFd = ::mkstemp(errName);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_IGN); // as some parents leave it; the program must not keep it
        ::dup2(errFd, 2);
        prepare();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Ended ended;
    ::waitpid(child, &ended.status, 0);
    ::close(errFd);
    std::ifstream in(errName, std::ios::binary);
    ended.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink(errName);
    return ended;
}

class CliEdges : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }

    std::string Archive() {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1, 1)};
        plan.textures = {{0x05, 1, Tools::PatternPixels(5), "Five", {}}};
        const std::string path = Path("Felder.tex");
        Tools::WriteBytes(path, Tools::BuildArchive(plan).bytes);
        return path;
    }

    TempFolder dir_;
};

// Standard output closed at the start: the write fails with the system's reason for a
// descriptor not open for writing, and nothing the program opened later took its place.
TEST_F(CliEdges, ClosedStandardOutputIsReported) {
    SKIP_FOR_WINDOWS_PROGRAM("a descriptor closed at the start is a Linux one; Windows says \"Invalid handle\"");
    const Ended ended = RunPrepared(CliUnderTest(), {"textures", Archive()}, [] { ::close(1); });
    ASSERT_TRUE(WIFEXITED(ended.status));
    EXPECT_EQ(WEXITSTATUS(ended.status), 1);
    EXPECT_EQ(ended.err, std::string("quarnite-cli: standard output: ") + std::strerror(EBADF) + "\n");
}

// Into a pipe that nobody reads (its first write already meets no reader) the program ends by SIGPIPE,
// quietly, as a text filter does, even when its parent ignored the signal.
TEST_F(CliEdges, ClosedPipeEndsTheProgramQuietly) {
    SKIP_FOR_WINDOWS_PROGRAM("Windows has no SIGPIPE");
    const std::string archive = Archive();
    const Ended ended = RunPrepared(CliUnderTest(), {"textures", archive}, [] {
        int ends[2];
        if (::pipe(ends) == 0) {
            ::dup2(ends[1], 1);
            ::close(ends[0]);
            ::close(ends[1]);
        }
    });
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.err;
    EXPECT_EQ(WTERMSIG(ended.status), SIGPIPE);
    EXPECT_EQ(ended.err, "");
}

// Tiles in a folder whose name is not UTF-8 are read by its bytes.
TEST_F(CliEdges, TileFolderNameIsTakenAsBytes) {
    SKIP_FOR_WINDOWS_PROGRAM("names that are not UTF-8 cannot be passed to a Windows program as they are");
    const std::string tiles = Path("GFX\xe4");
    std::filesystem::create_directories(tiles);
    Tools::WriteBytes(tiles + "/0500.bmp", SolidBitmap(42, 0xFF0AC81Eu));
    const std::string island = Path("island.scp");
    WriteTileIsland(island, {Tools::TileId(0x05, 0, 0)});
    const std::string out = Path("map.png");
    const CliRun run = RunCli({"render-map", island, "--tiles", tiles, "--tile-size", "10", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const PngPicture map = ReadPng(out);
    ASSERT_FALSE(map.isNull());
    EXPECT_EQ(map.At(5, 5), 0xFF0AC81Eu);
}

} // namespace
