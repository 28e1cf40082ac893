#pragma once
// File names between the system and the user: the program's arguments as paths, and a
// path as text for display. File names are bytes on Linux: an argument becomes a path
// with every byte kept, and only display text is decoded.
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// A command-line argument as the path it names, byte for byte.
std::filesystem::path ArgumentPath(const char* argument);

// The path as UTF-8 text for display: valid UTF-8 as it is, every byte that is not part of
// valid UTF-8 as U+FFFD. Only for showing: the text never becomes a path again.
std::string DisplayText(const std::filesystem::path& path);

// The length of the valid UTF-8 sequence at text[at] (shortest form, no surrogates, up to
// U+10FFFF) with its code point in codePoint, or 0 when the byte there starts none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

// The path's name as the bytes the program prints and compares: on Linux its bytes as
// they are, on Windows its UTF-16 name in UTF-8.
std::string NameBytes(const std::filesystem::path& path);

} // namespace Platform
