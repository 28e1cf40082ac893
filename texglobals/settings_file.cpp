/*
 * Turns the lines of an ini file into four path strings in a single pass. The one thing carried
 * from line to line is whether the latest section header was the wanted one, so keys before it or
 * under another section are dropped, and a section that appears twice counts both times.
 */
#include "settings_file.h"

#include <string_view>

namespace TexGlobals {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII letters without regard to case; the names compared are all ASCII.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[k]) != lower(b[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

SettingsPaths ParseSettings(const std::vector<std::string>& lines) {
    SettingsPaths paths;
    bool inPaths = false;
    for (const std::string& raw : lines) {
        // Measured before trimming and before the header test, so an overlong line cannot switch
        // the section either.
        if (raw.size() > LongestSettingsLine) {
            continue;
        }
        const std::string_view line = Trimmed(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inPaths = SameName(Trimmed(line.substr(1, line.size() - 2)), "PGM-PATHS");
            continue;
        }
        const std::size_t eq = line.find('=');
        // A line that begins with "=" has no key and is skipped like one without "=".
        if (eq == std::string_view::npos || eq == 0 || !inPaths) {
            continue;
        }
        const std::string_view key = Trimmed(line.substr(0, eq));
        // The line is already trimmed, so spaces at its end are gone, but those right after "="
        // stay: "Felder = a b " gives " a b".
        const std::string value(line.substr(eq + 1));
        if (SameName(key, "Felder")) {
            paths.felder = value;
        } else if (SameName(key, "Islands")) {
            paths.islands = value;
        } else if (SameName(key, "Palettes")) {
            paths.palettes = value;
        } else if (SameName(key, "Textures")) {
            paths.textures = value;
        }
    }
    return paths;
}

} // namespace TexGlobals
