/*
 * Converts 256 palette colours to three paint program formats and reads such files back.
 * PaletteFileBytes takes each raw word apart with Rgb and builds text or plain bytes.
 * ReadPaletteFile knows the two text formats by their opening words and the binary one by its size
 * alone, and passes text, split into lines, to ReadGpl or ReadPal. Both add colours through
 * AddColour, and the first bad line ends the read with ok still false and the earlier colours
 * still in the result, so ok must be checked before colours is used.
 */
#include "palette_file.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

namespace Imaging {

namespace {

// Red is taken from bits 16 to 23, green from 8 to 15 and blue from the lowest byte, so 0x00FF8000
// gives 255, 128, 0.
std::array<uint8_t, 3> Rgb(uint32_t raw) {
    return {static_cast<uint8_t>((raw >> 16) & 0xFF), static_cast<uint8_t>((raw >> 8) & 0xFF),
            static_cast<uint8_t>(raw & 0xFF)};
}

std::string GplText(const std::array<uint32_t, 256>& rawColours, const std::string& name) {
    std::string shownName = name;
    for (char& c : shownName) {
        // A line break in the name would otherwise start a new line of the file. The cast matters
        // where char is signed: without it, bytes from 0x80 up would be negative and be blanked
        // too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    std::string text = "GIMP Palette\nName: " + shownName + "\nColumns: 16\n#\n";
    // The longest line, the one for index 255 with three-digit values, takes 22 characters and the
    // closing zero.
    char line[48];
    for (std::size_t i = 0; i < 256; ++i) {
        const auto [r, g, b] = Rgb(rawColours[i]);
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", r, g, b, i);
        text += line;
    }
    return text;
}

// JASC files come from a Windows program: its lines end in CR LF, and readers expect that.
std::string PalText(const std::array<uint32_t, 256>& rawColours) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    char line[24];
    for (const uint32_t raw : rawColours) {
        const auto [r, g, b] = Rgb(raw);
        std::snprintf(line, sizeof line, "%u %u %u\r\n", r, g, b);
        text += line;
    }
    return text;
}

// The lines of a text, without their CR LF or LF.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into text, so its bytes must outlive them. A final line break adds no empty
    // line: "a\nb\n" gives two lines, while "a\n\nb" gives three.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// Up to three numbers 0 to 255 at the start of line, separated by blanks; what follows
// them (a GPL colour's name) is not read.
std::optional<std::array<uint8_t, 3>> Triple(std::string_view line) {
    std::array<uint8_t, 3> rgb{};
    for (uint8_t& value : rgb) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        unsigned v = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), v);
        // from_chars skips no blanks and takes no minus sign for an unsigned value, so "-1" fails
        // here, as does "1,2,3" at its first comma. A number too large for unsigned comes back as
        // an error, not as a wrapped value.
        if (error != std::errc() || v > 255) {
            return std::nullopt;
        }
        value = static_cast<uint8_t>(v);
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    // The third number must end at a blank or at the end of the line: "1 2 3x" is refused, "1 2 3
    // x" is read.
    if (!line.empty() && line.front() != ' ' && line.front() != '\t') {
        return std::nullopt;
    }
    return rgb;
}

PaletteRead Refused(TexGlobals::Message reason, std::vector<int64_t> numbers = {}) {
    PaletteRead read;
    read.error = {reason, std::move(numbers), {}};
    return read;
}

// number counts lines from 1, for the message. The line is parsed before the limit is tested, so
// an unreadable line after 256 colours is reported as unreadable, not as one colour too many.
bool AddColour(PaletteRead& read, std::string_view line, std::size_t number) {
    const auto rgb = Triple(line);
    if (!rgb) {
        read.error = {TexGlobals::Message::PaletteLineNoColour, {static_cast<int64_t>(number)}, {}};
        return false;
    }
    if (read.colours.size() == 256) {
        read.error = {TexGlobals::Message::PaletteTooManyColours, {}, {}};
        return false;
    }
    read.colours.push_back(*rgb);
    return true;
}

PaletteRead ReadGpl(const std::vector<std::string_view>& lines) {
    PaletteRead read;
    read.format = PaletteFileFormat::Gpl;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        if (line.empty() || line.front() == '#' || line.starts_with("Name:") ||
            line.starts_with("Columns:")) {
            continue;
        }
        if (!AddColour(read, line, k + 1)) {
            return read;
        }
    }
    // Fewer than 256 colours, even none, still count as success, so the size of colours has to be
    // looked at too.
    read.ok = true;
    return read;
}

PaletteRead ReadPal(const std::vector<std::string_view>& lines) {
    if (lines.size() < 3 || lines[1] != "0100") {
        return Refused(TexGlobals::Message::PaletteJascNoVersion);
    }
    unsigned count = 0;
    const auto [end, error] = std::from_chars(lines[2].data(), lines[2].data() + lines[2].size(), count);
    // The number must fill the whole line, so "256 " with a trailing blank is refused. The limit
    // of 256 also keeps 3 + count from overflowing below.
    if (error != std::errc() || end != lines[2].data() + lines[2].size() || count > 256) {
        return Refused(TexGlobals::Message::PaletteJascBadCount);
    }
    if (lines.size() < 3 + count) {
        return Refused(TexGlobals::Message::PaletteJascShort,
                       {static_cast<int64_t>(count), static_cast<int64_t>(lines.size() - 3)});
    }
    PaletteRead read;
    read.format = PaletteFileFormat::Pal;
    // Colours start on the file's fourth line. Lines after the stated count are not read, so a
    // count of 16 yields 16 colours whatever follows.
    for (std::size_t k = 3; k < 3 + count; ++k) {
        if (!AddColour(read, lines[k], k + 1)) {
            return read;
        }
    }
    read.ok = true;
    return read;
}

} // namespace

std::optional<PaletteFileFormat> PaletteFileFormatNamed(const std::string& name) {
    if (name == "gpl") {
        return PaletteFileFormat::Gpl;
    }
    if (name == "pal") {
        return PaletteFileFormat::Pal;
    }
    if (name == "act") {
        return PaletteFileFormat::Act;
    }
    return std::nullopt;
}

const char* PaletteFileExtension(PaletteFileFormat format) {
    switch (format) {
    case PaletteFileFormat::Pal:
        return ".pal";
    case PaletteFileFormat::Act:
        return ".act";
    case PaletteFileFormat::Gpl:
        break;
    }
    return ".gpl";
}

std::vector<uint8_t> PaletteFileBytes(const std::array<uint32_t, 256>& rawColours, PaletteFileFormat format,
                                      const std::string& name) {
    if (format == PaletteFileFormat::Act) {
        std::vector<uint8_t> bytes;
        bytes.reserve(768);
        for (const uint32_t raw : rawColours) {
            const auto rgb = Rgb(raw);
            bytes.insert(bytes.end(), rgb.begin(), rgb.end());
        }
        return bytes;
    }
    const std::string text =
        format == PaletteFileFormat::Gpl ? GplText(rawColours, name) : PalText(rawColours);
    return {text.begin(), text.end()};
}

PaletteRead ReadPaletteFile(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The text headers are tested before the size, because a text file may happen to be 768 or 772
    // bytes long.
    if (text.starts_with("GIMP Palette")) {
        return ReadGpl(Lines(text));
    }
    if (text.starts_with("JASC-PAL")) {
        return ReadPal(Lines(text));
    }
    if (bytes.size() == 768 || bytes.size() == 772) {
        PaletteRead read;
        read.ok = true;
        read.format = PaletteFileFormat::Act;
        std::size_t count = 256;
        if (bytes.size() == 772) {
            // The count is big-endian after the 256 entries; 0 or more than 256 means all.
            const std::size_t stored = (std::size_t{bytes[768]} << 8) | bytes[769];
            // Stored bytes 0x00 and 0x10 give 16, and the other 240 entries are left out.
            count = stored == 0 || stored > 256 ? 256 : stored;
        }
        for (std::size_t i = 0; i < count; ++i) {
            read.colours.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
        }
        return read;
    }
    if (bytes.empty()) {
        return Refused(TexGlobals::Message::PaletteFileEmpty);
    }
    return Refused(TexGlobals::Message::PaletteFileUnknown);
}

std::vector<std::filesystem::path> PaletteFileNames(const std::vector<int>& ids, PaletteFileFormat format) {
    std::vector<std::filesystem::path> names;
    std::map<int, int> seen;
    char stem[32];
    for (const int id : ids) {
        // A new ID starts at 0 in the map, so its first use gets 1 and no suffix. IDs 7, 12, 7
        // give the stems palette-07, palette-12 and palette-07-2.
        const int nth = ++seen[id];
        std::snprintf(stem, sizeof stem, "palette-%02d", id);
        std::string name = stem;
        if (nth > 1) {
            name += "-" + std::to_string(nth);
        }
        names.push_back(name + PaletteFileExtension(format));
    }
    return names;
}

} // namespace Imaging
