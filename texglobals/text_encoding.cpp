#include "text_encoding.h"

#include <array>
#include <cstdint>

namespace TexGlobals {

namespace {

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
    out.reserve(bytes.size() * 3 / 2);
    const auto unit = [&](std::size_t k) -> uint32_t {
        const auto a = static_cast<uint8_t>(bytes[k]);
        const auto b = static_cast<uint8_t>(bytes[k + 1]);
        return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
    };
    std::size_t k = 0;
    while (k + 1 < bytes.size()) {
        const uint32_t u = unit(k);
        k += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 < bytes.size()) {
                const uint32_t low = unit(k);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    k += 2;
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

bool IsValidUtf8(std::string_view text) {
    std::size_t k = 0;
    const std::size_t n = text.size();
    while (k < n) {
        const auto b0 = static_cast<uint8_t>(text[k]);
        if (b0 < 0x80) {
            ++k;
            continue;
        }
        std::size_t length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1Fu;
            minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0Fu;
            minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07u;
            minimum = 0x10000;
        } else {
            return false; // stray continuation byte, C0/C1 overlong lead, or F5..FF
        }
        if (n - k < length) {
            return false;
        }
        for (std::size_t j = 1; j < length; ++j) {
            const auto b = static_cast<uint8_t>(text[k + j]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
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

} // namespace TexGlobals
