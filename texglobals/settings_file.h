#pragma once
// The paths kept in Quarnite.ini: its [PGM-PATHS] section with the keys Felder, Islands,
// Palettes and Textures. Section and key names are matched without regard to case,
// spaces around them do not count, and the value is everything after the first "=".
// A line longer than any path can be (damage, or a hostile file) is ignored as a
// missing one would be, so showing a path never has to measure megabytes of text.
#include <cstddef>
#include <string>
#include <vector>

namespace TexGlobals {

constexpr std::size_t LongestSettingsLine = 32 * 1024;

struct SettingsPaths {
    std::string felder;
    std::string islands;
    std::string palettes;
    std::string textures;
};

// Reads the paths from the lines of the file (UTF-8, as TextFileLines gives them); a key
// the lines lack stays empty, and of a key given twice the last one counts.
SettingsPaths ParseSettings(const std::vector<std::string>& lines);

} // namespace TexGlobals
