#include "texture_row.h"

#include "texglobals/text_encoding.h"

namespace TexArchive {

namespace {

// The name converted as a whole would be, but only its first maxBytes bytes: whether
// it is taken as UTF-8 depends on all of it.
std::string CutDisplayText(std::string_view raw, std::size_t maxBytes) {
    if (raw.size() <= maxBytes) {
        return TexGlobals::ToDisplayText(raw);
    }
    if (TexGlobals::IsValidUtf8(raw)) {
        std::size_t end = maxBytes;
        while (end > 0 && (static_cast<unsigned char>(raw[end]) & 0xC0) == 0x80) {
            --end;
        }
        return std::string(raw.substr(0, end));
    }
    return TexGlobals::Windows1252ToUtf8(raw.substr(0, maxBytes));
}

} // namespace

std::array<std::string, 7> TextureRow::Columns(std::size_t maxNameBytes) const {
    return {idText,
            CutDisplayText(name, maxNameBytes),
            std::to_string(textureOffset),
            std::to_string(headOffset),
            std::to_string(bodyOffset),
            std::to_string(palette),
            TexGlobals::ToDisplayText(owner)};
}

std::string TextureIdText(int64_t id) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Work on the magnitude as unsigned so even INT64_MIN has one.
    uint64_t magnitude = id < 0 ? uint64_t{0} - static_cast<uint64_t>(id) : static_cast<uint64_t>(id);
    std::string digits;
    do {
        digits.insert(digits.begin(), Digits[magnitude & 0xF]);
        magnitude >>= 4;
    } while (magnitude != 0);
    if (digits.size() < 2) {
        digits.insert(digits.begin(), '0');
    }
    return id < 0 ? "-" + digits : digits;
}

} // namespace TexArchive
