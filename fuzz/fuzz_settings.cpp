// Feeds arbitrary bytes to the reader of Quarnite.ini as the window reads it: split into
// lines and converted as text files are, then the paths taken out of them. Each path is
// valid UTF-8, no longer than the longest line taken, and part of one of the lines.
#include "app/shell/settings_file.h"
#include "texglobals/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckPath(const std::string& path, const std::vector<std::string>& lines) {
    Check(path.size() <= TexGlobals::LongestSettingsLine);
    Check(TexGlobals::IsValidUtf8(path));
    if (path.empty()) {
        return;
    }
    bool found = false;
    for (const std::string& line : lines) {
        found = found || line.find(path) != std::string::npos;
    }
    Check(found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines =
        TexGlobals::TextFileLines(std::string_view(reinterpret_cast<const char*>(data), size));
    const TexGlobals::SettingsPaths paths = TexGlobals::ParseSettings(lines);
    for (const std::string* path : {&paths.felder, &paths.islands, &paths.palettes, &paths.textures}) {
        CheckPath(*path, lines);
    }
    return 0;
}
