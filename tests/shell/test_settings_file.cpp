// Reading the program's text files a line at a time, and the paths out of Quarnite.ini.
#include "tests/common/scratch_folder.h"
#include "platform/io_error.h"
#include "app/shell/settings_file.h"
#include "texglobals/text_encoding.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace {

using TexGlobals::ParseSettings;

TEST(ParseSettings, TakesTheFourPathsOfTheirSection) {
    const auto paths = ParseSettings({"[PGM-PATHS]", "Felder=/data/Felder.tex", "Islands=/data/islands",
                                      "Palettes=C:\\Spiel\\pal,1", "Textures=/data/GFX Images"});
    EXPECT_EQ(paths.felder, "/data/Felder.tex");
    EXPECT_EQ(paths.islands, "/data/islands");
    EXPECT_EQ(paths.palettes, "C:\\Spiel\\pal,1"); // commas and backslashes kept
    EXPECT_EQ(paths.textures, "/data/GFX Images");
}

TEST(ParseSettings, LinesThatSetNothingOrSomethingElse) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string islands;
    };
    const std::string tooLong(TexGlobals::LongestSettingsLine, 'x');
    const Case cases[] = {
        {"names without regard to case, spaces around", {"  [ pgm-paths ]  ", "  ISLANDS  =/a b  "}, "/a b"},
        {"value is all after the first '='", {"[PGM-PATHS]", "Islands==/x=y"}, "=/x=y"},
        {"another section", {"[Other]", "Islands=/other"}, ""},
        {"keys before any section", {"Islands=/none", "[PGM-PATHS]"}, ""},
        {"a later section ends it",
         {"[PGM-PATHS]", "Islands=/first", "[Other]", "Islands=/second"},
         "/first"},
        {"the last of two counts", {"[PGM-PATHS]", "Islands=/one", "Islands=/two"}, "/two"},
        {"no key", {"[PGM-PATHS]", "=/nothing"}, ""},
        {"a line as long as a path may be",
         {"[PGM-PATHS]", "Islands=" + tooLong.substr(8)},
         tooLong.substr(8)},
        {"a longer line is ignored", {"[PGM-PATHS]", "Islands=/kept", "Islands=" + tooLong}, "/kept"},
        {"no lines", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseSettings(c.lines).islands, c.islands);
    }
}

} // namespace

namespace {

class TextFileReading : public ScratchFolder {
  protected:
    std::string File(const std::string& bytes) {
        const std::string path = Path("text.txt");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Read a line at a time, a file gives the lines the whole-file split gives: line ends,
// encodings and the end of the file alike, across the reader's block boundaries too.
TEST_F(TextFileReading, LineByLineAgreesWithTheWholeFileSplit) {
    const std::string longUtf16 = [] {
        std::string s = "\xFF\xFE";
        for (int k = 0; k < 40000; ++k) {
            s += k % 1000 == 999 ? std::string("\r\0\n\0", 4) : std::string("\xE4\0", 2);
        }
        return s;
    }();
    const std::string cases[] = {
        "",
        "\n",
        "one",
        "one\r\ntwo\rthree\nfour\n",
        "\r\r\n\n\r",
        "Pr\xE4rie\nPr\xC3\xA4rie\n",
        "\xEF\xBB\xBFwith mark\n",
        std::string("\xFF\xFEz\0\r\0\n\0y\0", 10),
        std::string("\xFE\xFF\0z\0\n\0y", 8),
        std::string("\xFF\xFEz\0\r", 5), // odd last byte
        "\xFF",
        std::string(TexGlobals::LongestTextLine, 'a') + "\r" + std::string(65535, 'b') + "\n",
        longUtf16,
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        EXPECT_TRUE(TexGlobals::ReadTextFileLines(File(bytes), 1 << 20) == TexGlobals::TextFileLines(bytes));
    }
}

// An over-long line is dropped without being held, and the lines after it still count.
TEST_F(TextFileReading, OverLongLinesAreSkippedAndReadingGoesOn) {
    const std::string huge(TexGlobals::LongestTextLine + 1, 'x');
    const std::string path = File("[PGM-PATHS]\r\nIslands=" + huge + "\r\nFelder=/after\r\n" +
                                  std::string(TexGlobals::LongestTextLine, 'y'));
    std::vector<std::pair<std::size_t, bool>> seen;
    TexGlobals::ForEachTextLine(path, [&seen](std::string&& line, bool tooLong) {
        seen.emplace_back(line.size(), tooLong);
        return true;
    });
    const std::vector<std::pair<std::size_t, bool>> expected = {
        {11, false}, {0, true}, {13, false}, {TexGlobals::LongestTextLine, false}};
    EXPECT_EQ(seen, expected);
    const auto paths = TexGlobals::ReadSettingsFile(path);
    EXPECT_EQ(paths.felder, "/after");
    EXPECT_EQ(paths.islands, "");
    EXPECT_EQ(TexGlobals::ReadTextFileLines(path, 2).size(), 2u);
    EXPECT_THROW(TexGlobals::ReadSettingsFile(Path("missing.ini")), Platform::IoError);
}

// Reading stops after MostTextLines lines: a setting on the last of them counts, one on
// the line after it is never read, however large the file.
TEST_F(TextFileReading, SettingsAreReadUpToTheLineStop) {
    std::string bytes = "[PGM-PATHS]\n";
    bytes += std::string(TexGlobals::MostTextLines - 2, '\n');
    bytes += "Felder=/last\nIslands=/beyond\n";
    const auto paths = TexGlobals::ReadSettingsFile(File(bytes));
    EXPECT_EQ(paths.felder, "/last");
    EXPECT_EQ(paths.islands, "");
}

// The paths are file names: a folder whose name is not UTF-8 reads back byte for byte (a
// Latin-1 guess would name another folder); a UTF-16 file is still converted.
TEST_F(TextFileReading, SettingsPathsKeepTheirBytes) {
    const auto eight = TexGlobals::ReadSettingsFile(File("[PGM-PATHS]\r\nIslands=/tmp/prog\xFF/Islands\r\n"));
    EXPECT_EQ(eight.islands, "/tmp/prog\xFF/Islands");
    const auto sixteen = TexGlobals::ReadSettingsFile(
        File(std::string("\xFF\xFE[\0P\0G\0M\0-\0P\0A\0T\0H\0S\0]\0\n\0F\0e\0l\0d\0e\0r\0=\0\xE4\0", 42)));
    EXPECT_EQ(sixteen.felder, "\xC3\xA4");
}

} // namespace
