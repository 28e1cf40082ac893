/*
 * Runs the textures command of quarnite-cli as a separate program on files made for the tests and
 * checks its table, JSON, messages and exit codes. A test typically fills an ArchivePlan,
 * BuildArchive turns it into bytes and the offsets of its textures, and Write stores the bytes in
 * the test's own folder. RunCli then gives back output, error text and exit code, to be compared
 * with values known from the plan and the offsets. Output too large to hold goes through
 * RunCountingLines, which keeps only the number of lines. Bad usage, help and version text are
 * checked here as well.
 */
#include "cli_run.h"
#include "json_printer.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The pixels depend on the low byte of id alone: 300 gives pattern 44. The name goes in as raw
// bytes, so a caller writes it in Windows-1252.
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

    std::string Write(const Tools::Bytes& bytes, const std::string& name = "Felder.tex") {
        const std::string path = dir_.filePath(name);
        Tools::WriteBytes(path, bytes);
        return path;
    }
    // Two palettes, three textures (one with a Windows-1252 name), version 1 with owners.
    Tools::ArchiveBytes Sample() {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(4)};
        // The IDs do not ascend, so archive order differs from sorted order, and the highest ID,
        // 300, is not the last one.
        plan.textures = {Texture(5, 1, "Gras"), Texture(300, 4, "M\xFChle"), Texture(0x1F, 1, "")};
        plan.version = 1;
        plan.userPalettes = {{4, "Palette owner"}};
        plan.userTextures = {{300, "J\xFCrgen"}};
        return Tools::BuildArchive(plan);
    }

    TempFolder dir_;
};

struct StreamedRun {
    int exitCode = -1;
    bool crashed = false;
    std::string err;
    int64_t lines = 0;
};

// Runs quarnite-cli with its standard output in a pipe whose lines are counted as they
// come, so that a run that prints a gigabyte needs no room for it here.
StreamedRun RunCountingLines(const std::vector<std::string>& arguments) {
    // Standard error goes to a file, not a second pipe: nobody reads it while the loop drains
    // standard output, and a full pipe there would block the program for good.
    StreamedRun run;
    int pipeFds[2];
    // mkstemp writes the final name over the X's, so this must be a writable array; the name is
    // used again to read and remove the file.
    char errName[] = "/tmp/quarnite_cli_err_XXXXXX";
    const int errFd = ::mkstemp(errName);
    if (::pipe(pipeFds) != 0 || errFd < 0) {
        ADD_FAILURE() << "cannot make the pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The parent must close its own write end after the spawn, or read would never report the end
    // of the output once the program has exited.
    const pid_t child = SpawnProgram(CliUnderTest(), arguments, actions);
    ::close(pipeFds[1]);
    ::close(errFd);
    if (child != 0) {
        std::vector<char> block(1 << 16);
        const auto hang =
            std::chrono::steady_clock::now() + std::chrono::minutes(2); // only a hang takes this long
        // poll waits at most 100 ms, so the deadline is looked at again even when the program
        // prints nothing; a bare read could wait for ever.
        pollfd readable{pipeFds[0], POLLIN, 0};
        for (;;) {
            if (std::chrono::steady_clock::now() > hang) {
                ::kill(child, SIGKILL);
                ADD_FAILURE() << "quarnite-cli did not finish";
                break;
            }
            // 0 is the timeout and -1 a failed wait, such as an interrupted one; both try again.
            // When the program closes its end, poll returns 1, and the read then gives 0 and ends
            // the loop.
            if (::poll(&readable, 1, 100) <= 0) {
                continue;
            }
            const ssize_t got = ::read(pipeFds[0], block.data(), block.size());
            if (got <= 0) {
                break;
            }
            // Only the first got bytes are new; the rest of block can still hold earlier output.
            run.lines += std::count(block.begin(), block.begin() + got, '\n');
        }
        // Waiting comes after draining, since a program blocked on a full pipe never exits. A
        // killed one is collected here too.
        int status = 0;
        ::waitpid(child, &status, 0);
        NoteEnding(status, run);
    }
    ::close(pipeFds[0]);
    run.err = ReadAll(errName);
    ::unlink(errName);
    return run;
}

} // namespace

TEST_F(CliTextures, PrintsTheTableInArchiveOrder) {
    const Tools::ArchiveBytes archive = Sample();
    const CliRun run = RunCli({"textures", Write(archive.bytes)});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto& o = archive.textureOffsets;
    const auto offsets = [&o](std::size_t k) {
        return std::to_string(o[k].texture) + "\t" + std::to_string(o[k].head) + "\t" +
               std::to_string(o[k].body);
    };
    // IDs are hexadecimal with at least two digits: 5 is 05, 300 is 12C. Neighbouring literals
    // join before the + applies, so the heading and the start of the first row are one string. A
    // texture without an owner leaves its last cell empty behind the tab.
    const std::string expected = "ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n"
                                 "05\tGras\t" +
                                 offsets(0) +
                                 "\t1\t\n"
                                 "12C\tM\u00FChle\t" +
                                 offsets(1) +
                                 "\t4\tJ\u00FCrgen\n"
                                 "1F\t\t" +
                                 offsets(2) + "\t1\t\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(run.err.empty());
}

TEST_F(CliTextures, JsonHoldsCountersTexturesAndPalettes) {
    const Tools::ArchiveBytes archive = Sample();
    const std::string file = Write(archive.bytes);
    const CliRun run = RunCli({"textures", file, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    nlohmann::json root = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(root.is_object()) << run.out;
    EXPECT_EQ(root["file"], file);
    EXPECT_EQ(root["version"], 1);
    EXPECT_EQ(root["textureCount"], 3);
    EXPECT_EQ(root["highestTextureId"], 300);
    EXPECT_EQ(root["paletteCount"], 2);

    nlohmann::json& textures = root["textures"];
    ASSERT_EQ(textures.size(), 3u);
    nlohmann::json& second = textures[1];
    EXPECT_TRUE(second["id"].is_number());
    EXPECT_EQ(second["id"], 300);
    EXPECT_EQ(second["idText"], "12C");
    EXPECT_EQ(second["name"], "M\u00FChle");
    EXPECT_EQ(second["textureOffset"], archive.textureOffsets[1].texture);
    EXPECT_EQ(second["headOffset"], archive.textureOffsets[1].head);
    EXPECT_EQ(second["bodyOffset"], archive.textureOffsets[1].body);
    EXPECT_EQ(second["palette"], 4);
    EXPECT_EQ(second["owner"], "J\u00FCrgen");
    // A missing key would read as null here, which differs from the empty string, so the key has
    // to be present.
    EXPECT_EQ(textures[0]["owner"], "");

    nlohmann::json& palettes = root["palettes"];
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_EQ(palettes[0]["id"], 1);
    EXPECT_EQ(palettes[0]["owner"], "");
    EXPECT_EQ(palettes[1]["id"], 4);
    EXPECT_EQ(palettes[1]["owner"], "Palette owner");
}

TEST_F(CliTextures, UnreadableFileIsAFileError) {
    const std::string missing = dir_.filePath("missing.tex");
    const std::pair<std::string, std::string> cases[] = {
        {missing, "quarnite-cli: " + missing + ": " + MissingFileReason() + "\n"},
        {dir_.path(), "quarnite-cli: " + dir_.path() + ": is a folder, not a file\n"},
    };
    for (const auto& [file, message] : cases) {
        const CliRun run = RunCli({"textures", file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(CliTextures, BadUsageExitsWithTwo) {
    const std::string file = Write(Sample().bytes);
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate", file},
        {"textures"},
        {"textures", file, file},
        {"textures", file, "--colour"},
        {"--no-such-option"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(Joined(arguments, " "));
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(Contains(run.err, "Usage: quarnite-cli")) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(CliTextures, HelpListsCommandsAndVersionPrints) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out, "textures")) << help.out;
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("quarnite-cli ")) << version.out;
    // No file is given, yet the code is 0: a request for help is not held to the arguments the
    // command otherwise needs.
    const CliRun commandHelp = RunCli({"textures", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_TRUE(Contains(commandHelp.out, "--json")) << commandHelp.out;
}

TEST_F(CliTextures, TruncatedAndRandomFilesPrintWhatCanBeRead) {
    const Tools::ArchiveBytes archive = Sample();
    // Cut inside the second texture's body: two rows, the second without a name.
    const Tools::Bytes cut(archive.bytes.begin(),
                           archive.bytes.begin() + archive.textureOffsets[1].body + 500);
    CliRun run = RunCli({"textures", Write(cut, "cut.tex")});
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = NonEmptyLines(run.out);
    // The heading and two rows: the third texture lies behind the cut and is lost.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("05\tGras\t"));
    EXPECT_TRUE(lines[2].starts_with("12C\t\t"));

    // A name holding a tab and a line break keeps its row on one line of seven cells, escaped.
    Tools::ArchivePlan plan;
    plan.textures = {Texture(1, 0, "two\tparts\nhere")};
    run = RunCli({"textures", Write(Tools::BuildArchive(plan).bytes, "odd.tex")});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> oddLines = NonEmptyLines(run.out);
    ASSERT_EQ(oddLines.size(), 2u);
    // Seven cells have six tabs between them; the tab of the name, if printed raw, would make
    // seven.
    EXPECT_EQ(std::count(oddLines[1].begin(), oddLines[1].end(), '\t'), 6);
    EXPECT_TRUE(oddLines[1].starts_with("01\ttwo\\tparts\\nhere\t"));

    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The sizes lie
    // between 1000 and 5999.
    std::mt19937 random(7);
    for (int k = 0; k < 4; ++k) {
        Tools::Bytes noise(1000 + random() % 5000);
        for (uint8_t& b : noise) {
            b = static_cast<uint8_t>(random());
        }
        run = RunCli({"textures", Write(noise, "noise.tex"), "--json"});
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    }
}

// The JSON is written texture by texture; it must read exactly as the whole document
// does from the printer.
TEST_F(CliTextures, JsonIsTheIndentedDocumentByteForByte) {
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    // Quote, backslash, tab and control character all need escaping in JSON. The space after \x01
    // ends the hex escape, which would otherwise take in the c. Texture 7 names palette 9, which
    // the archive does not hold.
    plan.textures = {Texture(5, 1, "a \"quoted\" \\ name\twith\x01 controls"), Texture(6, 1, "M\xFChle"),
                     Texture(7, 9, "")};
    plan.version = 1;
    plan.userPalettes = {{1, "Palette owner"}};
    const std::string file = Write(Tools::BuildArchive(plan).bytes);
    const std::string emptyFile = Write({}, "empty.tex");
    for (const std::string& path : {file, emptyFile}) {
        const CliRun run = RunCli({"textures", path, "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        nlohmann::json parsed = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << run.out;
        // nlohmann::json keeps object keys sorted, not as read, so the parsed value has lost the
        // order of the text; a key streamed in another place than the printer puts it shows up
        // here.
        EXPECT_EQ(run.out, Cli::JsonDocument(parsed));
    }
}

// Files that once hung, wrapped counts or took gigabytes: each ends cleanly, saying why
// when it cannot be read. The records case prints about 900 MB of table (every name
// runs 16,708 bytes into the records after it); the lines are counted as they come.
TEST_F(CliTextures, HostileFilesEndCleanlyInBoundedMemory) {
    SKIP_FOR_WINDOWS_PROGRAM("FIFOs and /dev/zero are Linux files");
    const std::string fifo = dir_.filePath("pipe.tex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string records;
    // A record is 19 bytes, so 55,188 of them fill 1,048,572 bytes and one more would pass 1 MiB.
    // With the heading the run must print 55,189 lines.
    while (records.size() + 19 <= (1u << 20)) {
        records += "TEXTUREHEADBODYNAME";
    }
    const std::string recordsFile = Write(Tools::Bytes(records.begin(), records.end()), "records.tex");
    // The first two cases may not print even the heading, hence 0 lines. /dev/zero has no end, so
    // a program reading until one comes would never stop.
    const struct {
        const char* label;
        std::string file;
        int exitCode;
        std::string err;
        int64_t lines;
    } cases[] = {
        {"FIFO without a writer", fifo, 1, "quarnite-cli: " + fifo + ": not a regular file\n", 0},
        {"character device", "/dev/zero", 1, "quarnite-cli: /dev/zero: not a regular file\n", 0},
        {"1 MiB of back-to-back records", recordsFile, 0, "", static_cast<int64_t>(records.size() / 19) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const StreamedRun run = RunCountingLines({"textures", c.file});
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.lines, c.lines);
    }
    // The largest of the runs above; before, the records took 5.5 GB.
    rusage usage{};
    // RUSAGE_CHILDREN covers only children already waited for, and ru_maxrss is the largest single
    // one, not a sum. Children of earlier tests in this process count too. The limit of 1024 *
    // 1024 kB is 1 GiB.
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "kB";
}

TEST_F(CliTextures, ArchiveWithNothingInItIsReadWithAWarning) {
    const std::string empty = Write({}, "empty.tex");
    const std::string zeros = Write(Tools::Bytes(100000, 0), "zeros.tex");
    for (const std::string& file : {empty, zeros}) {
        const CliRun run = RunCli({"textures", file});
        // A file with nothing in it is not a failure: the code stays 0 and the heading still goes
        // to standard output.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n");
        EXPECT_EQ(run.err, "quarnite-cli: " + file + ": warning: no palettes or textures found\n");
    }
    // A palette alone is something.
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    EXPECT_TRUE(RunCli({"textures", Write(Tools::BuildArchive(plan).bytes, "palette.tex")}).err.empty());
}
