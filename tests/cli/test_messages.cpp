// What every command says: wrong files refused in one message form, names shown safely,
// usage errors that name the command's help, and a man page that agrees with --help.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

using Tools::TileId;

// Runs the command-line program with given arguments and compares its exit code, standard error
// and standard output with texts written out here. The CliMessages fixture builds a fresh folder
// holding one archive and one matching island; its tests add files that are wrong, oddly named or
// misplaced and pass their paths to the program. Across these tests a refused file gives exit code
// 1 and a usage error gives 2. The CliUsage tests need no folder, since they read only help, the
// man page and usage errors. Small text helpers prepare command lines and bring help lines and man
// page lines to one form before they are compared.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Whether text is JSON once each "\udcHH" (a byte that is not UTF-8, which a strict reader
// refuses as a lone surrogate) is read as the character U+00HH.
// The text with its blanks at the ends taken off and each run of blanks inside made one space.
std::string Simplified(const std::string& text) {
    // Reading words from a stream skips blanks of every kind, so the loop meets words alone and
    // puts one space before each but the first. "  -o   FILE " becomes "-o FILE", and a text of
    // blanks becomes empty.
    std::istringstream words(text);
    std::string word;
    std::string simplified;
    while (words >> word) {
        simplified += (simplified.empty() ? "" : " ") + word;
    }
    return simplified;
}

// Takes the leading blanks off before splitting, so a help line indented by two spaces yields its
// command name and not an empty piece.
std::string FirstWord(const std::string& text) {
    return Split(Simplified(text), ' ').front();
}

bool IsJsonWithByteEscapes(std::string text) {
    for (std::size_t at = text.find("\\udc"); at != std::string::npos; at = text.find("\\udc", at)) {
        text.replace(at + 2, 2, "00");
    }
    return nlohmann::json::accept(text);
}

// Gives each test its own folder with an archive and an island that fit together: the archive's
// one texture, 0A, uses palette 7, and the island holds a single tile of 0A.
class CliMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folder.
        ASSERT_TRUE(dir_.isValid());
        Tools::ArchivePlan plan;
        for (uint16_t i = 1; i <= 30; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i));
        }
        // Palette 7 is the one the palette-use runs ask for; changing it here without changing
        // them would leave the island out of their results.
        plan.textures = {{0x0A, 7, {}, "Wiese", {}}};
        archiveBytes_ = Tools::BuildArchive(plan).bytes;
        archive_ = Write("Felder.tex", archiveBytes_);
        island_ = WriteTileIsland(Path("Gut.scp"), {TileId(0x0A, 0, 0)});
    }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }
    // Makes the parent folders first, so a name such as "bin/TMainStrings.txt" works without
    // further preparation, and returns the full path for direct use in an argument list.
    std::string Write(const std::string& name, const Tools::Bytes& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        Tools::WriteBytes(Path(name), bytes);
        return Path(name);
    }

    TempFolder dir_;
    // Kept beside the path so that a test can write the same archive again under another name.
    Tools::Bytes archiveBytes_;
    std::string archive_;
    std::string island_;
};

// Every command that reads islands, with a file that is none named directly and found in a folder.
TEST_F(CliMessages, FilesThatAreNoIslandsAreRefusedByNameAndCountedInAFolder) {
    const Tools::Bytes bitmap = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    // Opens with the letters GFXID and holds no INSEL anywhere, so a file that has content is
    // refused for the same reason as an empty one.
    const Tools::Bytes noInsel = {'G', 'F', 'X', 'I', 'D', 0, 0, 0, 0, 0};
    // A file to be refused: its name in the folder, its content, and the words expected after its
    // path when it is named directly.
    struct Wrong {
        std::string name;
        Tools::Bytes bytes;
        std::string reason;
    };
    const std::string noChunk = "not an island file (no INSEL chunk)";
    // The archive is recognised for what it is and gets its own reason even though it too is no
    // island; the other three share the reason about the chunk.
    const Wrong wrongs[] = {
        {"Copy.tex", archiveBytes_, "a texture archive, not an island file"},
        {"Picture.bmp", bitmap, noChunk},
        {"empty", {}, noChunk},
        {"Nothing.scp", noInsel, noChunk},
    };
    const std::string png = Path("map.png");
    const std::string tiles = Path("tiles");
    // The folder exists but stays empty. The render-map run must still complain about the island
    // file, which shows that the island is judged before the tiles.
    std::filesystem::create_directories(tiles);
    // The command line before and after the paths.
    struct Command {
        std::vector<std::string> head;
        std::vector<std::string> tail;
        bool takesFolders;
    };
    const Command commands[] = {
        {{"texture-use"}, {}, true},   {{"palette-use", archive_, "7"}, {}, true},
        {{"upgrade-check"}, {}, true}, {{"find-texture", "0A"}, {}, true},
        {{"island"}, {}, false},       {{"render-map"}, {"--tiles", tiles, "-o", png}, false},
    };
    for (const Wrong& wrong : wrongs) {
        // Written under its own name, since the direct runs expect that name in the message. The
        // folder runs below use a second copy.
        const std::string named = Write(wrong.name, wrong.bytes);
        // In a folder: the same bytes under an island's name, beside a real island.
        const std::string folder = Path("folder-" + wrong.name);
        // Writing this copy also creates the folder, for example "folder-Copy.tex", into which the
        // real island then goes.
        const std::string found = Write("folder-" + wrong.name + "/In.scp", wrong.bytes);
        WriteTileIsland(folder + "/Gut.scp", {TileId(0x0A, 0, 0)});
        for (const Command& command : commands) {
            SCOPED_TRACE(command.head.front() + " " + wrong.name);
            const std::string message = "quarnite-cli: " + named + ": " + wrong.reason + "\n";
            if (!command.takesFolders) {
                // The inner Concat puts the file after the head and the outer one adds the tail,
                // so options such as --tiles follow the island.
                const CliRun run = RunCli(Concat(Concat(command.head, {named}), command.tail));
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.err, message);
                EXPECT_EQ(run.out, "");
                EXPECT_FALSE(Exists(png));
                // Commands that take one island are finished here; the runs below would hand them
                // arguments they do not accept.
                continue;
            }
            // Named alone: one message, and no result for no island.
            const CliRun alone = RunCli(Concat(Concat(command.head, {named}), command.tail));
            EXPECT_EQ(alone.exitCode, 1);
            EXPECT_EQ(alone.err, message);
            EXPECT_EQ(alone.out, "");
            // Named beside an island: refused and left out, the island still reported.
            const CliRun direct = RunCli(Concat(Concat(command.head, {named, island_}), command.tail));
            // The exit code stays 1 although a result is printed, so a script can tell that a file
            // it named was left out.
            EXPECT_EQ(direct.exitCode, 1);
            EXPECT_TRUE(direct.err.starts_with(message)) << direct.err;
            EXPECT_FALSE(Contains(direct.err, "could not be used")) << direct.err;
            // texture-use reports by texture, so its row for 0A stands for the good island; the
            // other commands print the island's path.
            EXPECT_TRUE(
                Contains(direct.out, command.head.front() == "texture-use" ? "0A,1,1,0,0,0" : island_))
                << direct.out;
            // Found in a folder: counted as the window counts it, with a warning.
            const CliRun inFolder = RunCli(Concat(Concat(command.head, {folder}), command.tail));
            // A wrong file found in a folder is only a warning, unlike one named on the command
            // line, so the exit code is 0.
            EXPECT_EQ(inFolder.exitCode, 0) << inFolder.err;
            // The reason here is the missing chunk even for the copied archive, not the archive
            // wording that the direct runs expect. Only the start is compared, because further
            // messages may follow.
            EXPECT_TRUE(inFolder.err.starts_with("quarnite-cli: " + found + ": warning: " + noChunk +
                                                 "; counted as the window counts it\n"))
                << inFolder.err;
        }
    }
}

// The island itself is sound, so the refusal rests on its place in the arguments alone. In the
// palette-use and island runs the same file is also given as the island, and the exact comparison
// requires the message once and about its use as an archive.
TEST_F(CliMessages, AnIslandWhereAnArchiveIsExpectedIsRefused) {
    const std::string message = "quarnite-cli: " + island_ + ": an island file, not a texture archive\n";
    const std::vector<std::string> runs[] = {
        {"textures", island_},
        {"export", island_, Path("out")},
        {"palette-use", island_, "7", island_},
        {"island", island_, "--archive", island_},
        {"import", Write("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256))), "--archive", island_,
         "--out", Path("out"), "--owner", "Me"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
        // An archive must be refused before the output folder is made. The runs share the name
        // "out", so a folder left by one run would fail the later ones too.
        EXPECT_FALSE(Exists(Path("out")));
    }
}

TEST_F(CliMessages, RenderMapRefusesATileFolderItCannotUseBeforeDrawing) {
    const std::string png = Path("map.png");
    const std::string aFile = Write("plain", {'x'});
    std::filesystem::create_directories(Path("empty"));
    // The fixture's island holds one tile, TileId(0x0A, 0, 0), whose file is 0A00.bmp. The empty
    // folder therefore lacks exactly one file, and the message can give both the count and the
    // name. Changing the fixture's tiles changes this text.
    const struct {
        std::string tiles;
        std::string reason;
    } cases[] = {
        {Path("nonexist"), "no such folder"},
        {aFile, "not a folder"},
        {Path("empty"), "holds none of the tile files this island needs (1 missing: 0A00.bmp)"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({"render-map", island_, "--tiles", c.tiles, "-o", png});
        EXPECT_EQ(run.exitCode, 1);
        // The message names the tile folder, not the island, because the folder is what the user
        // has to correct.
        EXPECT_EQ(run.err, "quarnite-cli: " + c.tiles + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(Exists(png));
    }
}

// A newline, a tab, an escape, a backslash, a C1 control and a byte that is not UTF-8 in
// a name: every plain line stays one line and shows them escaped.
TEST_F(CliMessages, ControlCharactersInNamesAreEscapedInPlainText) {
    SKIP_FOR_WINDOWS_PROGRAM("names holding control characters or a backslash are not Windows file names");
    const std::string folder = Path("odd");
    std::filesystem::create_directories(folder);
    // The literal is split after \x85 because a hex escape takes in every hex digit that follows;
    // joined up, the "e" would become part of the escape.
    const std::string name = folder + "/a\nb\tc\x1B[31m\\d\xC2\x85"
                                      "e\xFF.scp";
    // The C1 control takes two bytes in the name, C2 85, but is shown by its character number as
    // \x85. The last byte, FF, is no part of a UTF-8 character and is shown by its own value. The
    // backslash is doubled, so a real one cannot be taken for the start of an escape.
    const std::string shown = folder + "/a\\nb\\tc\\x1B[31m\\\\d\\x85e\\xFF.scp";
    Tools::WriteBytes(name, Tools::BuildIsland([] {
                          Tools::IslandPlan plan;
                          // Two tiles side by side: 33 is among the groups that the render-map
                          // help lists as problems, and 0A uses palette 7. One island thus makes
                          // palette-use, upgrade-check and texture-use all print its name.
                          plan.tiles = {{0, 0, 2, {TileId(0x33, 0, 0), TileId(0x0A, 0, 0)}}};
                          return plan;
                      }()));

    const CliRun paletteUse = RunCli({"palette-use", archive_, "7", folder});
    EXPECT_EQ(paletteUse.exitCode, 0) << paletteUse.err;
    EXPECT_EQ(paletteUse.out, shown + "\n1 islands\n");

    const CliRun upgrade = RunCli({"upgrade-check", folder});
    EXPECT_EQ(upgrade.out, shown + ": holds tiles of textures that version 2 moves to new IDs\n");

    const CliRun use = RunCli({"texture-use", folder});
    EXPECT_EQ(use.err, "quarnite-cli: " + shown + ": uses a texture identical to another one\n");

    // No such file was made, so this covers the path inside a system error as well as the names
    // found by searching a folder.
    const CliRun missing = RunCli({"island", folder + "/gone\n.scp"});
    EXPECT_EQ(missing.err, "quarnite-cli: " + folder + "/gone\\n.scp: No such file or directory\n");

    // What was typed, quoted in a usage error.
    const CliRun option = RunCli({"textures", "--x\ny", archive_});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_TRUE(option.err.starts_with("quarnite-cli: textures: unknown option 'x\\ny'; see")) << option.err;

    // A name holding "%4" keeps it: the result line is filled in one pass.
    const std::string exported = Path("ex%4port\n");
    const CliRun exportRun = RunCli({"export", archive_, exported});
    EXPECT_EQ(exportRun.exitCode, 0) << exportRun.err;
    // One texture is written as 37 files. The newline in the folder's name is escaped, while the
    // newline at the end is the program's own.
    EXPECT_EQ(exportRun.out, "Exported 1 textures (37 files) to " + Path("ex%4port\\n") + "\n");

    // The texture table escapes names by the same rule.
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {{0x05, 1, {}, "Tab\there\\", {}}};
    const CliRun table = RunCli({"textures", Write("odd.tex", Tools::BuildArchive(plan).bytes)});
    // Real tabs separate the table's columns, so a raw tab inside the name would look like a
    // further column. The name's tab and its final backslash come out as \t and \\, followed by
    // the tab that ends the column.
    EXPECT_TRUE(Contains(table.out, "05\tTab\\there\\\\\t")) << table.out;

    // CSV quotes the field that holds a line break; JSON keeps the name as it is.
    const CliRun byIsland = RunCli({"texture-use", folder, "--by-island"});
    EXPECT_TRUE(Contains(byIsland.out, "\"" + folder + "/a\nb")) << byIsland.out;
}

// A name that is not UTF-8 stays whole where scripts read it: JSON writes each such byte
// as "\udcHH" (so a surrogate-escape decoder gives the bytes back), CSV holds the bytes
// as they are, quoted as the format quotes them.
TEST_F(CliMessages, NamesThatAreNotUtf8StayWholeInJsonAndCsv) {
    SKIP_FOR_WINDOWS_PROGRAM("names that are not UTF-8 cannot be passed to a Windows program as they are");
    const std::string folder = Path("raw");
    std::filesystem::create_directories(folder);
    // The two raw bytes test the encoding, while the comma and the quotation mark force CSV to
    // quote the field and JSON to escape the quotation mark.
    const std::string name = folder + "/K\xE9l\xFF,\"n.scp";
    Tools::WriteBytes(name, Tools::BuildIsland([] {
                          Tools::IslandPlan plan;
                          plan.tiles = {{0, 0, 2, {TileId(0x33, 0, 0), TileId(0x0A, 0, 0)}}};
                          return plan;
                      }()));
    // What standard output or the named file holds, as bytes.
    const auto output = [this](const std::vector<std::string>& arguments, const std::string& file = {}) {
        const std::string out = Path("out");
        std::error_code ec;
        std::filesystem::remove(out, ec);
        if (!file.empty()) {
            std::filesystem::remove(file, ec);
        }
        Tools::WriteBytes(out, {});
        const CliRun run = RunCli(arguments, out);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadAll(file.empty() ? out : file);
    };

    const std::string jsonName = "\"" + folder + "/K\\udce9l\\udcff,\\\"n.scp\"";
    const std::vector<std::string> jsonRuns[] = {
        {"texture-use", folder, "--json"},
        {"texture-use", folder, "--by-island", "--json"},
        {"palette-use", archive_, "7", folder, "--json"},
        {"find-texture", "0A", folder, "--json"},
        {"upgrade-check", folder, "--json"},
        {"island", name},
    };
    for (const auto& arguments : jsonRuns) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const std::string json = output(arguments);
        // The name is looked for in the raw text, before any decoding; the next check then asks
        // whether the whole output is well formed.
        EXPECT_TRUE(Contains(json, jsonName)) << json;
        EXPECT_TRUE(IsJsonWithByteEscapes(json)) << json;
    }

    // CSV has no escapes for bytes, so E9 and FF stand as they are, and the quotation mark inside
    // the field is doubled.
    const std::string csvName = "\"" + folder + "/K\xE9l\xFF,\"\"n.scp\",";
    const std::string cells = Path("cells.csv");
    EXPECT_TRUE(Contains(output({"texture-use", folder, "--by-island"}), csvName + "0A,1,1,0,0,0\n"));
    // The path is given twice: once for the program to write to, and once so that the helper
    // returns that file and not standard output.
    const std::string found = output({"find-texture", "0A", folder, "--csv", cells}, cells);
    EXPECT_TRUE(Contains(found, csvName + "0,1,0A00,0\n")) << found;
}

// A TMainStrings.txt beside the program changes nothing the command line prints.
TEST_F(CliMessages, TheCommandLinesTextsAreItsOwn) {
    SKIP_FOR_WINDOWS_PROGRAM("a copy of the Wine wrapper would still run the program in its own folder");
    const std::string program = Path("bin/quarnite-cli");
    std::filesystem::create_directories(Path("bin"));
    // The text file has to lie beside the program being run, so a copy in a folder of its own is
    // used and the tested program's folder stays untouched.
    ASSERT_TRUE(std::filesystem::copy_file(CliUnderTest(), program));
    std::string numbered;
    // Every line holds the same marker words, so a text taken from any of these 400 lines would
    // show in the output.
    for (int n = 0; n < 400; ++n) {
        numbered += "window text " + std::to_string(n) + "\n";
    }
    Write("bin/TMainStrings.txt", Tools::Bytes(numbered.begin(), numbered.end()));
    const std::vector<std::string> runs[] = {
        {"upgrade-check", island_},
        {"palette-use", Write("Few.tex", {}), "7", island_},
        {"import", Write("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256))), "--archive", archive_,
         "--out", Path("out"), "--owner", "M"},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const CliRun copy = RunProgram(program, arguments);
        EXPECT_FALSE(Contains(copy.out + copy.err, "window text")) << copy.out + copy.err;
        // The arguments are the same down to the paths, so both outputs can be compared whole.
        const CliRun usual = RunCli(arguments);
        EXPECT_EQ(copy.out, usual.out);
        EXPECT_EQ(copy.err, usual.err);
    }
}

// The usage of every command as --help gives it, the synopsis and command headings of the
// man page, and what a usage error shows all agree.
TEST(CliUsage, HelpUsageErrorsAndTheManPageAgree) {
    const CliRun help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::vector<std::string> commands;
    bool inList = false;
    // The list runs from its heading to the first line that is not indented by two spaces. Every
    // indented line counts as a command, so a description continued on a line of its own would be
    // taken for one.
    for (const std::string& line : Lines(help.out)) {
        if (line == "Commands:") {
            inList = true;
        } else if (inList && line.starts_with("  ")) {
            commands.push_back(FirstWord(line));
        } else {
            inList = false;
        }
    }
    // Guards the loop further down: if the heading changed and nothing was collected, that loop
    // would check nothing and the test would pass.
    ASSERT_GE(commands.size(), 9u) << help.out;
    EXPECT_EQ(RunCli({"help"}).out, help.out);
    const CliRun programHelpAll = RunCli({"--help-all"});
    EXPECT_EQ(programHelpAll.exitCode, 0);
    EXPECT_EQ(programHelpAll.out, help.out);

    // The man page's text of a line of .B with font changes and escaped hyphens.
    const auto roffText = [](const std::string& line) {
        std::string text = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
        text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
        return Simplified(std::regex_replace(text, std::regex(R"(\\e)"), "\\"));
    };
    const std::string page = ReadAll(QUARNITE_CLI_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    std::map<std::string, std::string> synopsis;
    std::map<std::string, std::string> headings;
    std::string section;
    std::string previous;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
        } else if (section == "SYNOPSIS" && line.starts_with(".B quarnite\\-cli ")) {
            const std::string text = roffText(line.substr(3));
            // The second word is the command, as the line starts with the program's name.
            synopsis[Split(text, ' ').at(1)] = text;
        } else if (section == "COMMANDS" && previous == ".TP" && line.starts_with(".B ")) {
            const std::string text = roffText(line.substr(3));
            headings[FirstWord(text)] = "quarnite-cli " + text;
        }
        // Has to run for every line, whichever branch was taken, or the heading test above would
        // look at an older line.
        previous = line;
    }

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const CliRun commandHelp = RunCli({command, "--help"});
        ASSERT_EQ(commandHelp.exitCode, 0);
        const std::string firstLine = Lines(commandHelp.out).front();
        ASSERT_TRUE(firstLine.starts_with("Usage: ")) << firstLine;
        // What remains is the usage exactly as the man page and the usage error must repeat it, so
        // the help has to keep it on one line.
        const std::string usage = firstLine.substr(std::string("Usage: ").size());
        // The space after the name keeps the usage of "palettes" from passing for that of
        // "palette".
        EXPECT_TRUE(usage.starts_with("quarnite-cli " + command + " ")) << usage;
        // A command the page lacks yields an empty string from the map, so it fails this
        // comparison and the loop goes on to the next command.
        EXPECT_EQ(synopsis[command], usage);
        EXPECT_EQ(headings[command], usage);
        EXPECT_EQ(RunCli({"help", command}).out, commandHelp.out);
        const CliRun helpAll = RunCli({command, "--help-all"});
        EXPECT_EQ(helpAll.exitCode, 0);
        EXPECT_EQ(helpAll.out, commandHelp.out);

        // The command's own arguments are missing as well, yet the unknown option is the one error
        // reported.
        const CliRun wrong = RunCli({command, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_EQ(wrong.err, "quarnite-cli: " + command +
                                 ": unknown option 'no-such-option'; see 'quarnite-cli " + command +
                                 " --help'\nUsage: " + usage + "\n");
    }
    const CliRun unknown = RunCli({"nope"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("quarnite-cli: unknown command 'nope'; see 'quarnite-cli --help'\n"));
}

// The help as it has always been laid out: the options' names in one column as wide as the
// longest (and the arguments'), each description broken at the last space that fits in 79
// columns and continued under itself.
TEST(CliUsage, HelpKeepsItsColumnsAndLineBreaks) {
    // The longest name, "--highlight <GG[,GG...]|problems>", has 33 characters. With two spaces
    // before and two after it, descriptions start after 37 characters, for ISLAND too. A longer
    // option would shift every line of the table. The usage and the paragraph under it are not
    // broken at all.
    const std::string expected =
        "Usage: quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N] "
        "[--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems] [--highlight-colour RRGGBB] -o "
        "OUT.png\n"
        "Draws an island as the window's map does and writes it as a PNG picture of width x tile size pixels a "
        "side. A tile folder that does not exist, is not a folder or holds none of the tile files the island "
        "needs is an error; tile files that are missing or unreadable are summarised on stderr and their tiles "
        "stay white.\n"
        "\n"
        "Options:\n"
        "  -h, --help                         Displays help on commandline options.\n"
        "  --tiles <DIR>                      The folder of tile files (<ID>.bmp, as the\n"
        "                                     export writes them).\n"
        "  --kind <KIND>                      texture (the default), fertility or\n"
        "                                     height.\n"
        "  --tile-size <N>                    Pixels a tile, 2 to 42; by default 800 div\n"
        "                                     the island's width, kept within 2 to 42.\n"
        "  --mark-colours <RRGGBB,RRGGBB>     Deposit colour, then mining-site colour\n"
        "                                     (default FF0000,FF00FF).\n"
        "  --highlight <GG[,GG...]|problems>  Highlight every cell of these texture\n"
        "                                     groups (hexadecimal, comma-separated, or\n"
        "                                     problems for 33,36,37,74), as the window\n"
        "                                     highlights the group picked in the island's\n"
        "                                     texture list.\n"
        "  --highlight-colour <RRGGBB>        The highlight's colour (default 00FFFF).\n"
        "  -o, --output <OUT.png>             The PNG file to write.\n"
        "\n"
        "Arguments:\n"
        "  ISLAND                             The island file (*.scp).\n";
    const CliRun help = RunCli({"render-map", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, expected);
    EXPECT_EQ(help.err, "");
}

// Usage errors in one form: every missing argument and required option named, arguments
// first, and a wrong value named once by its option.
TEST(CliUsage, UsageErrorsAreWordedInOneForm) {
    // Shared by the two render-map cases below, one with parts missing and one with a wrong value.
    const std::string renderMap =
        "quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N] "
        "[--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems] [--highlight-colour RRGGBB] -o "
        "OUT.png";
    // The files named in the arguments do not exist; the usage error has to come before any
    // attempt to open them. Only what is still lacking is listed: render-map with --tiles given
    // reports ISLAND and -o, but not --tiles.
    const struct {
        std::vector<std::string> arguments;
        std::string usage;
        std::string reason;
    } cases[] = {
        {{}, "quarnite-cli <command> [options] [arguments]", "missing command"},
        {{"textures"}, "quarnite-cli textures ARCHIVE [--json]", "missing ARCHIVE"},
        {{"export", "a.tex"}, "quarnite-cli export ARCHIVE OUTDIR [--format bmp|png]", "missing OUTDIR"},
        {{"palette", "a.tex"},
         "quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE",
         "missing N, -o"},
        {{"palettes"},
         "quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]",
         "missing ARCHIVE, OUTDIR"},
        {{"palette-use"},
         "quarnite-cli palette-use ARCHIVE PALETTE PATH... [--json]",
         "missing ARCHIVE, PALETTE, PATH"},
        {{"find-texture", "0A"},
         "quarnite-cli find-texture GG[,GG...]|problems PATH... [--csv FILE | --json]",
         "missing PATH"},
        {{"island"}, "quarnite-cli island ISLAND [--archive ARCHIVE]", "missing ISLAND"},
        {{"render-map", "--tiles", "T"}, renderMap, "missing ISLAND, -o"},
        {{"render-map", "i.scp", "--tiles", "T", "-o", "m.png", "--highlight", "QQ"},
         renderMap,
         "--highlight takes texture groups in hexadecimal (00 to FF), comma-separated, or problems"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments, " "));
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // With no arguments there is no command to name, so both the prefix and the help hint fall
        // back to the program alone. For "palette a.tex" the line reads: quarnite-cli: palette:
        // missing N, -o; see 'quarnite-cli palette --help'.
        const std::string command = c.arguments.empty() ? std::string() : c.arguments.front();
        const std::string prefix = command.empty() ? "quarnite-cli" : "quarnite-cli: " + command;
        const std::string help =
            command.empty() ? "quarnite-cli --help" : "quarnite-cli " + command + " --help";
        EXPECT_EQ(run.err, prefix + ": " + c.reason + "; see '" + help + "'\nUsage: " + c.usage + "\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
