#pragma once
// TextureRow: one line of the texture table as the archive reader produces it. The
// window fills its grid from Columns(), the CLI prints the same columns.
#include "texglobals/shared_text.h"

#include <array>
#include <cstdint>
#include <string>

namespace TexArchive {

struct TextureRow {
    int32_t id = 0;
    std::string idText; // TextureIdText(id)
    // Every name byte the file holds, raw 8-bit, viewing the archive's bytes
    // (TextureRecord::Name keeps 255).
    TexGlobals::SharedText name;
    int32_t textureOffset = 0; // file offsets of the chunk tags; 0 where a chunk is missing
    int32_t headOffset = 0;
    int32_t bodyOffset = 0;
    uint16_t palette = 0;
    std::string owner; // raw 8-bit, filled by ShowTextureOwners

    // ID, name (UTF-8), TEXTURE, HEAD and BODY offsets, palette, owner (UTF-8). A name
    // longer than maxNameBytes (only in damaged or hostile files) is given as its first
    // maxNameBytes bytes, never cutting a UTF-8 character; see NameIsCut.
    std::array<std::string, 7> Columns(std::size_t maxNameBytes = std::string::npos) const;
    bool NameIsCut(std::size_t maxNameBytes) const { return name.size() > maxNameBytes; }
};

// Upper-case hexadecimal with at least two digits: 10 -> "0A", 300 -> "12C".
std::string TextureIdText(int64_t id);

} // namespace TexArchive
