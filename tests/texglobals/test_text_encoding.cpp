#include "texglobals/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

TEST(TextEncoding, Utf8Validity) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"M\xC3\xBChle", true},
        {"\xE2\x82\xAC", true},        // euro sign
        {"\xF0\x9F\x98\x80", true},    // outside the basic plane
        {"\xF4\x8F\xBF\xBF", true},    // U+10FFFF
        {"M\xFChle", false},           // Windows-1252
        {"\xC3", false},               // cut short
        {"\xE2\x82", false},           // cut short
        {"\x80", false},               // lone continuation byte
        {"\xC0\x80", false},           // overlong NUL
        {"\xE0\x80\xAF", false},       // overlong
        {"\xF0\x8F\xBF\xBF", false},   // overlong
        {"\xED\xA0\x80", false},       // surrogate
        {"\xF4\x90\x80\x80", false},   // above U+10FFFF
        {"\xC3\x28", false},           // bad continuation
        {"ok\0\xC3\xA4"s, true},       // zero bytes are plain ASCII
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(TexGlobals::IsValidUtf8(text), valid) << testing::PrintToString(text);
    }
}

TEST(TextEncoding, Windows1252Conversion) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"\x80", "\xE2\x82\xAC"},           // euro sign
        {"\x8A", "\xC5\xA0"},               // S caron
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x99", "\xE2\x84\xA2"},           // trade mark
        {"\x9F", "\xC5\xB8"},               // Y diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // undefined: C1 controls
        {"\xA0", "\xC2\xA0"},
        {"\xC4\xD6\xDC\xDF\xE4\xF6\xFC", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [raw, utf8] : cases) {
        EXPECT_EQ(TexGlobals::Windows1252ToUtf8(raw), utf8) << testing::PrintToString(raw);
    }
    // Every byte converts to valid UTF-8.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_TRUE(TexGlobals::IsValidUtf8(TexGlobals::Windows1252ToUtf8(all)));
}

TEST(TextEncoding, DisplayTextKeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(TexGlobals::ToDisplayText("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(TexGlobals::ToDisplayText("Gr\xFC\xDF" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
    // One bad byte makes the whole text Windows-1252, valid UTF-8 sequences included.
    EXPECT_EQ(TexGlobals::ToDisplayText("\xC3\xBC\xFC"), "\xC3\x83\xC2\xBC\xC3\xBC");
}

TEST(TextEncoding, LineGuess) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Datei", "Datei"},
        {"\xEF\xBB\xBF" "Datei", "Datei"},
        {"\xEF\xBB\xBF\xC3\xA4", "\xC3\xA4"},
        {"\xEF\xBB\xBF\xE4", "\xC3\xA4"},                // BOM, but the rest is Windows-1252
        {"Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"\xFF\xFE" "a\0\xE4\0"s, "a\xC3\xA4"},           // UTF-16 LE
        {"\xFE\xFF\0a\0\xE4"s, "a\xC3\xA4"},              // UTF-16 BE
        {"\xFF\xFE\xAC\x20"s, "\xE2\x82\xAC"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"}, // surrogate pair
        {"\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
        {"\xFF\xFE\x3D\xD8" "a\0"s, "\xEF\xBF\xBD" "a"},   // unpaired high surrogate
        {"\xFF\xFE\x00\xDE"s, "\xEF\xBF\xBD"},              // lone low surrogate
        {"\xFF\xFE" "a\0b"s, "a\xEF\xBF\xBD"},              // odd last byte
    };
    for (const auto& [line, utf8] : cases) {
        EXPECT_EQ(TexGlobals::GuessLineToUtf8(line), utf8) << testing::PrintToString(line);
    }
}

TEST(TextEncoding, TextFileLines) {
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},  // CR LF, lone CR, LF, an empty line
        {"a\r\r\nb\r", {"a", "", "b"}},
        {"Gr\xFC\xDF" "e\rM\xC3\xBChle", {"Gr\xC3\xBC\xC3\x9F" "e", "M\xC3\xBChle"}}, // each line guessed
        {"\xFF\xFE" "a\0\r\0\n\0\xE4\0\r\0"s, {"a", "\xC3\xA4"}},                   // UTF-16: split after converting
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(TexGlobals::TextFileLines(text), lines) << testing::PrintToString(text);
    }
}

TEST(TextEncoding, ArchiveTextOfTypedNames) {
    struct Case {
        std::string typed;
        std::size_t maxBytes;
        std::string stored;
    };
    const Case cases[] = {
        {"Wiese01.bmp", 255, "Wiese01.bmp"},
        {"Bl\xC3\xBCmchen \xE2\x82\xAC", 255, "Bl\xFCmchen \x80"},                    // Windows-1252 where it can
        {std::string(40, 'o'), 32, std::string(32, 'o')},                                // owner cut to 32
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xE4\xF6"},                                     // cut after encoding
        {"\xE4\xB8\xAD\xC3\xA4", 255, "\xE4\xB8\xAD\xC3\xA4"},                          // a character without code: UTF-8
        {std::string(31, 'a') + "\xE4\xB8\xAD", 32, std::string(31, 'a')},               // never inside a character
        {std::string(29, 'a') + "\xF0\x9F\x98\x80", 32, std::string(29, 'a')},
        {std::string(28, 'a') + "\xF0\x9F\x98\x80", 32, std::string(28, 'a') + "\xF0\x9F\x98\x80"},
        {"\xC2\x81", 255, "\x81"}, // an undefined code comes back from its C1 control
    };
    for (const Case& c : cases) {
        const std::string stored = TexGlobals::ToArchiveText(c.typed, c.maxBytes);
        EXPECT_EQ(stored, c.stored) << testing::PrintToString(c.typed);
        // What is stored shows as typed, up to the cut.
        EXPECT_EQ(TexGlobals::ToDisplayText(stored), c.typed.substr(0, TexGlobals::ToDisplayText(stored).size()));
    }
}

TEST(TextEncoding, CharactersAndPaddingCountCharactersNotBytes) {
    struct Case {
        std::string utf8;
        std::size_t characters;
        std::string paddedToFour;
    };
    const Case cases[] = {
        {"", 0, "    "},
        {"ab", 2, "ab  "},
        {"\xC3\xA4\xE2\x82\xAC", 2, "\xC3\xA4\xE2\x82\xAC  "}, // two characters of five bytes
        {"\xF0\x9F\x98\x80xyz", 4, "\xF0\x9F\x98\x80xyz"},     // exactly four: no blank
        {"longer text", 11, "longer text"},                    // a longer text stays whole
        {"\x80\x80", 0, "\x80\x80    "},                       // lone continuation bytes start none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TexGlobals::Utf8Characters(c.utf8), c.characters) << testing::PrintToString(c.utf8);
        EXPECT_EQ(TexGlobals::PadToCharacters(c.utf8, 4), c.paddedToFour) << testing::PrintToString(c.utf8);
    }
}
