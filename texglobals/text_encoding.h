#pragma once
// Text conversions for display: the game's files hold 8-bit Windows-1252 text, the
// window and the CLI show UTF-8. Nothing here throws; malformed input is converted,
// never rejected.
#include <string>
#include <string_view>
#include <vector>

namespace TexGlobals {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// The length (1 to 4) of the strict UTF-8 sequence that starts at text[at] < text.size(),
// with its code point; 0 when none starts there (a stray byte, an overlong form, a
// surrogate, a sequence cut short).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

// Every byte taken as one Windows-1252 character. The five codes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so
// the conversion loses nothing.
std::string Windows1252ToUtf8(std::string_view text);

// Valid UTF-8 (plain ASCII included) is kept unchanged, anything else is taken as
// Windows-1252 and converted.
std::string ToDisplayText(std::string_view raw);

// Text from an island file (city and crop names): always Windows-1252, converted without
// the UTF-8 guess that archive names get.
std::string IslandText(std::string_view raw);

// The characters of UTF-8 text: every byte that does not continue a character starts one.
std::size_t Utf8Characters(std::string_view utf8);

// utf8 followed by blanks up to width characters; a longer text stays whole.
std::string PadToCharacters(std::string_view utf8, std::size_t width);

// For one line of a text file: a UTF-8 byte-order mark is dropped; a UTF-16 LE or BE
// byte-order mark converts the rest from UTF-16 (unpaired surrogates and an odd last
// byte become U+FFFD); otherwise as ToDisplayText.
std::string GuessLineToUtf8(std::string_view line);

// The lines of a whole text file, each in UTF-8: a file that starts with a UTF-16
// byte-order mark is converted whole, any other line by line as GuessLineToUtf8 does.
// Lines end with CR LF, LF or a lone CR; an end at the end of the file starts no
// further line, so an empty file has no lines.
std::vector<std::string> TextFileLines(std::string_view bytes);

// Text typed by the user (UTF-8) in the form the archive keeps names in: Windows-1252
// when every character has a code there, otherwise the UTF-8 itself (so ToDisplayText
// shows it as typed); cut to at most maxBytes, never inside a character.
std::string ToArchiveText(std::string_view utf8, std::size_t maxBytes);

} // namespace TexGlobals
