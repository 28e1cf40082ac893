// Reading the paths out of Quarnite.ini's lines.
#include "texglobals/settings_file.h"

#include <gtest/gtest.h>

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

// Each row carries one rule about which line counts, and "Islands" stands in for the keys. An
// expected empty string means that no line set the path.
TEST(ParseSettings, LinesThatSetNothingOrSomethingElse) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string islands;
    };
    // Exactly as long as the limit. "Islands=" has 8 characters, so that key plus
    // tooLong.substr(8) makes a line of just LongestSettingsLine characters, which still counts.
    // The key before the whole string is 8 characters over, and the line is dropped without
    // clearing the value set before it.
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
        // Names the row in a failure message, as the loop goes on after a failed EXPECT_EQ.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseSettings(c.lines).islands, c.islands);
    }
}

} // namespace
