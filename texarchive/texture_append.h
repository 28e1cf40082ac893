#pragma once
// Appending the pending import (NewPalette, NewTexture) to the registry as one new
// palette and one new texture, named and owned as the user typed them. The archive
// file is not touched: the records live in memory, and on disk only as the new
// texture's exported bitmap files.
#include "texture_row.h"

#include "texglobals/message_line.h"
#include "texglobals/state.h"

#include <string>

namespace TexArchive {

// What refuses a name or owner (UTF-8) shorter than 2 characters (NameTooShort, the
// name checked first; OwnerTooShort), or Message::None.
TexGlobals::Message AppendRefusal(const std::string& name, const std::string& owner);

struct AppendedTexture {
    TexGlobals::Message refusal = TexGlobals::Message::None; // another: nothing was changed
    TextureRow row;      // the new row of the texture table: offsets -1, the new palette's ID
};

// Links a copy of NewPalette and of NewTexture at the ends of the lists; the texture
// is named and owned as given, kept as archive text of at most 255 and 32 bytes. The
// registry's counters stay; NewTexture and NewPalette keep their contents; the selected
// texture and palette (CurrentTexture, CurColorPtr) stay selected. Refused
// (no refusal, and nothing changed) too when there is no pending import.
AppendedTexture AppendNewTexture(TexGlobals::State& s, const std::string& name, const std::string& owner);

} // namespace TexArchive
