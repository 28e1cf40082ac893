// quarnite-cli render-map, run as a user would.
#include "cli_run.h"
#include "inselstuff/island_colours.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Green = 0xFF0AC81Eu;

std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class CliRenderMap : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string Path(const std::string& name) const { return dir_.filePath(name); }

    // Width 12. Row 0 holds, in columns 0..2, tile 0500 (its file is a green picture),
    // 0520 (no file) and 0600 (a file that is no bitmap); (4, 5) holds fertility 9 and
    // height 100; one deposit at (1, 1) and one mining site at (5, 5), orientation 1.
    std::string Island(uint16_t width = 12) {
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
        const std::string path = Path("Insel" + std::to_string(width) + ".scp");
        Tools::WriteBytes(path, Tools::BuildIsland(plan));
        return path;
    }

    std::string Tiles() {
        const std::string folder = Path("GFXImages");
        Tools::WriteBytes(folder + "/0500.bmp", SolidBitmap(42, Green));
        const std::string junk = "not a bitmap";
        Tools::WriteBytes(folder + "/0600.bmp", Tools::Bytes(junk.begin(), junk.end()));
        return folder;
    }

    TempFolder dir_;
};

// Runs quarnite-cli with its stderr on a pseudo terminal (in raw mode, so bytes pass as
// written); err holds what it printed there.
CliRun RunCliOnTerminal(const std::vector<std::string>& arguments) {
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
    char outName[] = "/tmp/quarnite_cli_out_XXXXXX";
    const int outFd = ::mkstemp(outName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, terminal, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, master);
    const pid_t child = SpawnProgram(CliUnderTest(), arguments, actions);
    ::close(terminal);
    ::close(outFd);
    if (child != 0) {
        NoteEnding(WaitForCli(child), run);
    }
    run.out = ReadAll(outName);
    ::unlink(outName);
    // What the program wrote stays readable on the master side after it closed.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        run.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    return run;
}

TEST_F(CliRenderMap, TextureMapWithMarksAndMissingTilesNamedOnStderr) {
    const std::string tiles = Tiles();
    const std::string out = Path("map.png");
    const CliRun run = RunCli({"render-map", Island(), "--tiles", tiles, "--tile-size", "10", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One line for the missing files and one for the unreadable ones; the PNG is still written.
    const std::vector<std::string> lines = NonEmptyLines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0],
              "quarnite-cli: " + tiles + ": warning: 1 tile file missing (0520.bmp); their tiles stay white");
    EXPECT_EQ(lines[1], "quarnite-cli: " + tiles +
                            ": warning: 1 tile file unreadable (0600.bmp); their tiles stay white");

    const PngPicture map = ReadPng(out);
    ASSERT_EQ(map.width, 120);
    ASSERT_EQ(map.height, 120);
    // Row 0 runs across, columns down: 0500 at (0, 0), then the two white cells below it.
    EXPECT_EQ(map.Count(0, 0, 10, 10, Green), 100);
    EXPECT_EQ(map.Count(0, 10, 10, 20, White), 200);
    EXPECT_EQ(map.Count(Green), 100);
    // Default marks: the deposit one tile red, the odd mining site 2 x 3 tiles magenta.
    EXPECT_EQ(map.Count(10, 10, 10, 10, Rgb(255, 0, 0)), 100);
    EXPECT_EQ(map.Count(Rgb(255, 0, 0)), 100);
    EXPECT_EQ(map.Count(Rgb(255, 0, 255)), 6 * 100);
    EXPECT_TRUE(Contains(run.out, out));
}

TEST_F(CliRenderMap, ProgressLineOnlyWhenStderrIsATerminal) {
    SKIP_FOR_WINDOWS_PROGRAM("a Linux pseudo terminal is no Windows console");
    // 4,200 pixels a side: the map is written in many strips.
    const std::vector<std::string> arguments = {"render-map", Island(100),    "--tiles",     dir_.path(),
                                                "--kind",     "height",       "--tile-size", "42",
                                                "-o",         Path("map.png")};
    const CliRun piped = RunCli(arguments);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");

    const CliRun shown = RunCliOnTerminal(arguments);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, piped.out);
    // "\rrender-map: N%" rewritten with N rising to 100, then one newline.
    ASSERT_TRUE(shown.err.ends_with("render-map: 100%\n")) << shown.err;
    const std::vector<std::string> steps =
        Split(std::string_view(shown.err).substr(0, shown.err.size() - 1), '\r');
    ASSERT_GT(steps.size(), 3u) << shown.err;
    EXPECT_EQ(steps[0], "");
    int last = -1;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        ASSERT_TRUE(steps[k].starts_with("render-map: ") && steps[k].ends_with('%')) << steps[k];
        const int percent = std::stoi(steps[k].substr(12, steps[k].size() - 13));
        EXPECT_GT(percent, last);
        last = percent;
    }
    const PngPicture map = ReadPng(Path("map.png"));
    EXPECT_EQ(map.width, 4200);
    EXPECT_EQ(map.height, 4200);
}

TEST_F(CliRenderMap, KindsAndMarkColours) {
    const InselStuff::IslandColours& tables = InselStuff::IslandColourTables();
    const auto rgb = [](InselStuff::Rgb c) { return Rgb(c.r, c.g, c.b); };
    struct Case {
        std::vector<std::string> options;
        std::pair<int, int> cell;
        uint32_t colour;
    };
    const Case cases[] = {
        {{"--mark-colours", "0000ff,00FF00"}, {1, 1}, Rgb(0, 0, 255)},
        {{"--mark-colours", "0000ff,00FF00"}, {5, 5}, Rgb(0, 255, 0)},
        {{"--kind", "texture"}, {1, 1}, Rgb(255, 0, 0)},
        // Layer maps: each cell its value's colour, and no marks.
        {{"--kind", "fertility"}, {4, 5}, rgb(tables.FertilityColours[9])},
        {{"--kind", "fertility"}, {1, 1}, rgb(tables.FertilityColours[0])},
        {{"--kind", "height"}, {4, 5}, rgb(tables.HeightColours[100])},
        {{"--kind", "height"}, {5, 5}, rgb(tables.HeightColours[0])},
    };
    const std::string island = Island();
    const std::string tiles = Tiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.options, " "));
        const std::string out = Path("kind.png");
        std::error_code ec;
        std::filesystem::remove(out, ec);
        const CliRun run = RunCli(
            Concat({"render-map", island, "--tiles", tiles, "--tile-size", "8", "-o", out}, c.options));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Layer maps read no tile files, so none is reported missing.
        const bool layerMap = c.options.back() == "fertility" || c.options.back() == "height";
        EXPECT_EQ(run.err.empty(), layerMap);
        const PngPicture map = ReadPng(out);
        ASSERT_EQ(map.width, 96);
        ASSERT_EQ(map.height, 96);
        EXPECT_EQ(map.Count(c.cell.first * 8, c.cell.second * 8, 8, 8, c.colour), 64);
    }
}

TEST_F(CliRenderMap, DefaultTileSizeIs800DivWidthWithin2To42) {
    struct Case {
        uint16_t width;
        int side;
    };
    for (const Case c : {Case{10, 420}, Case{100, 800}, Case{300, 600}, Case{3, 126}}) {
        SCOPED_TRACE(c.width);
        const std::string out = Path("default.png");
        const CliRun run =
            RunCli({"render-map", Island(c.width), "--tiles", dir_.path(), "--kind", "height", "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const PngPicture map = ReadPng(out);
        EXPECT_EQ(map.width, c.side);
        EXPECT_EQ(map.height, c.side);
    }
}

TEST_F(CliRenderMap, BadUsageExits2AndWritesNothing) {
    const std::string island = Island();
    const std::string out = Path("usage.png");
    const std::vector<std::string> tail = {"--tiles", Path("t"), "-o", out};
    const std::vector<std::string> cases[] = {
        {"render-map"},
        {"render-map", island, island, "--tiles", Path("t"), "-o", out},
        {"render-map", island, "-o", out},
        {"render-map", island, "--tiles", Path("t")},
        Concat({"render-map", island, "--kind", "terrain"}, tail),
        Concat({"render-map", island, "--tile-size", "1"}, tail),
        Concat({"render-map", island, "--tile-size", "43"}, tail),
        Concat({"render-map", island, "--tile-size", "ten"}, tail),
        Concat({"render-map", island, "--mark-colours", "FF0000"}, tail),
        Concat({"render-map", island, "--mark-colours", "FF000G,FF00FF"}, tail),
        Concat({"render-map", island, "--mark-colours", "#FF0000,FF00FF"}, tail),
        Concat({"render-map", island, "--no-such-option"}, tail),
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(Joined(arguments, " "));
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.crashed);
        EXPECT_TRUE(Contains(run.err, "render-map")) << run.err;
        EXPECT_FALSE(Exists(out));
    }
}

// Whatever the kind, the picture never replaces a tile file that the island's texture
// map reads (a layer map draws no tiles, but a later texture map of the same island
// would find its picture gone).
TEST_F(CliRenderMap, NoKindOfMapIsWrittenOverATileFileTheIslandUses) {
    const std::string island = Island();
    const std::string tiles = Tiles();
    const std::string tileBytes = ReadAll(tiles + "/0500.bmp");
    ASSERT_FALSE(tileBytes.empty());
    for (const char* kind : {"texture", "fertility", "height"}) {
        SCOPED_TRACE(kind);
        const CliRun run =
            RunCli({"render-map", island, "--tiles", tiles, "--kind", kind, "-o", tiles + "/0500.bmp"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, "0500.bmp: is an input of this command")) << run.err;
    }
    EXPECT_EQ(ReadAll(tiles + "/0500.bmp"), tileBytes);
}

TEST_F(CliRenderMap, FileErrorsExit1AndLeaveNoPicture) {
    const std::string island = Island();
    Tools::WriteBytes(Path("blocker"), {});
    struct Case {
        std::string island;
        std::string out;
        std::string named; // the file the message names
    };
    const Case cases[] = {
        {Path("missing.scp"), Path("a.png"), Path("missing.scp")},
        {island, Path("no/such/folder/b.png"), Path("no/such/folder/b.png")},
        {island, Path("blocker/c.png"), Path("blocker/c.png")}, // a file where a folder should be
        {island, Path("GFX"), Path("GFX")},                     // a folder where the file should be
    };
    ASSERT_TRUE(std::filesystem::create_directories(Path("GFX")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const CliRun run = RunCli({"render-map", c.island, "--tiles", Tiles(), "-o", c.out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Nothing was left behind: no picture, no temporary file.
    EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"Insel12.scp", "blocker"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("GFX")));
}

} // namespace
