/*
 * Turns text of uncertain encoding into UTF-8 for display and typed UTF-8 back into the archive's
 * 8-bit form. The line functions look for a byte-order mark first, then test for strict UTF-8, and
 * fall back to Windows-1252 only when that test fails. Decoded UTF-16 units and high 8-bit bytes
 * all go through AppendCodePoint, and one table, HighControls, serves both directions of the
 * Windows-1252 conversion. The functions keep no state between calls, so they can be called in any
 * order.
 */
#include "text_encoding.h"

#include "platform/path_text.h"

#include <vector>

#include <algorithm>
#include <array>
#include <cstdint>

namespace TexGlobals {

namespace {

// Writes cp without checking it, so callers must not pass a surrogate or a value above 0x10FFFF.
// Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendCodePoint(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Code points of 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<uint16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr uint32_t Replacement = 0xFFFD;

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    // A two-byte unit becomes at most three bytes of UTF-8, and a surrogate pair turns four bytes
    // into four. Only the replacement for an odd last byte can exceed this, and the string then
    // grows.
    out.reserve(bytes.size() * 3 / 2);
    const auto unit = [&](std::size_t k) -> uint32_t {
        const auto a = static_cast<uint8_t>(bytes[k]);
        const auto b = static_cast<uint8_t>(bytes[k + 1]);
        return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
    };
    std::size_t k = 0;
    // unit reads two bytes, so the loop stops when fewer than two are left; a single leftover byte
    // is handled after it.
    while (k + 1 < bytes.size()) {
        const uint32_t u = unit(k);
        k += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 < bytes.size()) {
                const uint32_t low = unit(k);
                // The second unit is consumed only when it completes the pair. Otherwise k stays
                // on it and the next round decodes it by itself: D83D 0041 gives U+FFFD and then
                // "A".
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    k += 2;
                    // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            AppendCodePoint(out, Replacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendCodePoint(out, Replacement);
        } else {
            AppendCodePoint(out, u);
        }
    }
    if (k < bytes.size()) {
        AppendCodePoint(out, Replacement);
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    return Platform::Utf8SequenceAt(text, at, codePoint);
}

bool IsValidUtf8(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, k, cp);
        // Length 0 has to end the loop, since k would not advance. An empty text never gets here
        // and counts as valid.
        if (length == 0) {
            return false;
        }
        k += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            AppendCodePoint(out, HighControls[b - 0x80u]);
        } else {
            AppendCodePoint(out, b);
        }
    }
    return out;
}

std::string ToDisplayText(std::string_view raw) {
    if (IsValidUtf8(raw)) {
        return std::string(raw);
    }
    return Windows1252ToUtf8(raw);
}

std::string GuessLineToUtf8(std::string_view line) {
    // The marks must be tested before ToDisplayText: EF BB BF is itself valid UTF-8 and would stay
    // in the text, while FF FE and FE FF are not and would turn into Windows-1252 characters.
    if (StartsWith(line, "\xEF\xBB\xBF")) {
        return ToDisplayText(line.substr(3));
    }
    if (StartsWith(line, "\xFF\xFE")) {
        return Utf16ToUtf8(line.substr(2), false);
    }
    if (StartsWith(line, "\xFE\xFF")) {
        return Utf16ToUtf8(line.substr(2), true);
    }
    return ToDisplayText(line);
}

namespace {

// Splits at CR LF, LF or a lone CR; a line end at the end of the text starts no
// further line, so an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        // The pieces are views into text, so its bytes must outlive them. Two line ends in a row
        // give an empty line.
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as one end: in "a\r\nb" end is 1 and start becomes 3. LF CR counts
        // as two ends.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

} // namespace

std::vector<std::string> TextFileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    // A UTF-16 file cannot be split into lines byte by byte: it is converted whole.
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        // Held in a named variable because the views from SplitLines point into it during the
        // loop.
        const std::string text = GuessLineToUtf8(bytes);
        for (const std::string_view line : SplitLines(text)) {
            lines.emplace_back(line);
        }
        return lines;
    }
    // Each line is guessed on its own, so a file may mix UTF-8 and 8-bit lines.
    for (const std::string_view line : SplitLines(bytes)) {
        lines.push_back(GuessLineToUtf8(line));
    }
    return lines;
}

namespace {

// The Windows-1252 byte of a code point, or -1 when the code page has none. The five
// undefined codes come back from the C1 controls that Windows1252ToUtf8 gives them.
int Windows1252Byte(uint32_t cp) {
    // Code points 0x80 to 0x9F must go on to the table, as most have no byte there: U+0081 is
    // found at index 1 and gives 0x81, but U+0080 gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

} // namespace

std::string IslandText(std::string_view raw) {
    return Windows1252ToUtf8(raw);
}

std::size_t Utf8Characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

std::string PadToCharacters(std::string_view utf8, std::size_t width) {
    std::string padded(utf8);
    // Counts characters, not bytes, so a two-byte "é" padded to width 3 gets two blanks.
    // Characters are code points, so a combining mark counts as one too.
    const std::size_t characters = Utf8Characters(utf8);
    if (characters < width) {
        padded.append(width - characters, ' ');
    }
    return padded;
}

std::string ToArchiveText(std::string_view utf8, std::size_t maxBytes) {
    // Text that is not valid UTF-8 is kept as raw bytes and cut at maxBytes exactly, with no
    // character starts to respect.
    if (!IsValidUtf8(utf8)) {
        return std::string(utf8.substr(0, maxBytes));
    }
    std::string encoded;
    encoded.reserve(utf8.size());
    // The whole text is examined before any cut, so a character without a code makes the result
    // UTF-8 even when it lies beyond maxBytes.
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8SequenceAt(utf8, k, cp); // valid text: never 0
        const int b = Windows1252Byte(cp);
        if (b < 0) {
            // One character without a code: the whole text stays UTF-8, cut at a character start.
            std::size_t end = std::min(maxBytes, utf8.size());
            // utf8[end] is the first byte left out; if it continues a character, the cut moves
            // back to that character's start. For bytes 61 C4 80 and maxBytes 2, end drops to 1
            // and only "a" remains. Testing end against the size first avoids reading past the
            // text.
            while (end < utf8.size() && end > 0 && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) {
                --end;
            }
            return std::string(utf8.substr(0, end));
        }
        encoded.push_back(static_cast<char>(b));
        k += length;
    }
    // Each character is one byte here, so a cut at any place falls between characters.
    if (encoded.size() > maxBytes) {
        encoded.resize(maxBytes);
    }
    return encoded;
}

} // namespace TexGlobals
