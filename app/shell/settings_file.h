#pragma once
// The program's own text files: Quarnite.ini, TMainStrings.txt and Buildings.txt.
//
// They are read a line at a time, and no line is held beyond LongestTextLine bytes: an
// over-long line (damage, or a hostile file) reads as an empty one, so a file of any size
// costs only its reading time, never its size in memory.
//
// Quarnite.ini: its [PGM-PATHS] section with the keys Felder, Islands, Palettes and
// Textures. Section and key names are matched without regard to case, spaces around them
// do not count, and the value is everything after the first "=".
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TexGlobals {

constexpr std::size_t LongestTextLine = 64 * 1024;
// No text file of the program needs more lines than this; reading stops there, so a huge
// file costs no more time than one of this many lines.
constexpr std::size_t MostTextLines = 1 << 16;
constexpr std::size_t LongestSettingsLine = LongestTextLine;

struct SettingsPaths {
    std::string felder;
    std::string islands;
    std::string palettes;
    std::string textures;
};

// Takes the lines of Quarnite.ini one by one.
class SettingsParser {
  public:
    // A line longer than LongestSettingsLine is ignored, as a missing one would be.
    void Take(std::string_view line);
    const SettingsPaths& Paths() const { return paths_; }

  private:
    SettingsPaths paths_;
    bool inPaths_ = false;
};

// Reads the paths from the lines of the file (as ReadSettingsFile or TextFileLines give them); a key
// the lines lack stays empty, and of a key given twice the last one counts.
SettingsPaths ParseSettings(const std::vector<std::string>& lines);

// Calls take with each line of a text file in turn, converted to UTF-8 as TextFileLines
// converts them (a UTF-16 file by its byte-order mark, any other line on its own); lines
// end with CR LF, LF or a lone CR, and an end at the end of the file starts no further
// line. A line over longestLine bytes in the file reaches take as "" with tooLong set
// (skipped at the speed of a byte search; in a UTF-16 file, reading stops after it).
// take returns false to stop reading. Only regular files are read (as ReadWholeFile);
// throws IoError. With keepBytes, the lines of a file that is not UTF-16 reach take as
// the file's bytes, unconverted (the paths of Quarnite.ini are file names, and file
// names are bytes).
using TextLineSink = std::function<bool(std::string&& line, bool tooLong)>;
void ForEachTextLine(const std::string& fileName, const TextLineSink& take,
                     std::size_t longestLine = LongestTextLine, bool keepBytes = false);

// The first maxLines lines of a text file (see ForEachTextLine); reading stops there, or
// once the lines kept hold maxBytes, so no file makes the list larger than that.
std::vector<std::string> ReadTextFileLines(const std::string& fileName, std::size_t maxLines,
                                           std::size_t maxBytes = 16 << 20);

// Quarnite.ini read a line at a time, its first MostTextLines lines. The paths are the
// file's bytes as they are (a UTF-16 file's converted to UTF-8), so a folder whose name
// is not UTF-8 reads back as the name it is.
SettingsPaths ReadSettingsFile(const std::string& fileName);

} // namespace TexGlobals
