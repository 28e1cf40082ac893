#pragma once
// TextureRow: one line of the texture table as the archive reader produces it. The
// window fills its grid from Columns(), the CLI prints the same columns.
#include <array>
#include <cstdint>
#include <string>

namespace TexArchive {

struct TextureRow {
    int32_t id = 0;
    std::string idText; // TextureIdText(id)
    std::string name;   // every name byte the file holds, raw 8-bit (TextureRecord::Name keeps 255)
    int32_t textureOffset = 0; // file offsets of the chunk tags; 0 where a chunk is missing
    int32_t headOffset = 0;
    int32_t bodyOffset = 0;
    uint16_t palette = 0;
    std::string owner; // raw 8-bit, filled by ShowTextureOwners

    // ID, name (UTF-8), TEXTURE, HEAD and BODY offsets, palette, owner (UTF-8).
    std::array<std::string, 7> Columns() const;
};

// Upper-case hexadecimal with at least two digits: 10 -> "0A", 300 -> "12C".
std::string TextureIdText(int64_t id);

} // namespace TexArchive
