// Display text of a path: the same rule on every system, over the path's UTF-8 form
// (a POSIX path's own bytes; another system's path converted to UTF-8 first).
#include "platform/path_text.h"

#include <cstdint>
#include <string_view>

namespace Platform {

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto b0 = static_cast<uint8_t>(text[at]);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1Fu;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0Fu;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<uint8_t>(text[at + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (b & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    codePoint = code;
    return length;
}

std::string NameBytes(const std::filesystem::path& path) {
    // A POSIX path's u8string is its bytes unchanged; another system's is its name in UTF-8.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string DisplayText(const std::filesystem::path& path) {
    // A POSIX path's u8string is its bytes unchanged; another system's is its name in UTF-8.
    const std::u8string text = path.u8string();
    const std::string bytes(text.begin(), text.end());
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(bytes, k, code);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            ++k;
            continue;
        }
        shown.append(bytes, k, length);
        k += length;
    }
    return shown;
}

} // namespace Platform
