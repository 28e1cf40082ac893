#include "texture_row.h"

#include "texglobals/text_encoding.h"

namespace TexArchive {

std::array<std::string, 7> TextureRow::Columns() const {
    return {idText,
            TexGlobals::ToDisplayText(name),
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
