#include "texture_append.h"

#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

namespace TexArchive {

TexGlobals::Message AppendRefusal(const std::string& name, const std::string& owner) {
    if (TexGlobals::Utf8Characters(name) < 2) {
        return TexGlobals::Message::NameTooShort;
    }
    if (TexGlobals::Utf8Characters(owner) < 2) {
        return TexGlobals::Message::OwnerTooShort;
    }
    return TexGlobals::Message::None;
}

AppendedTexture AppendNewTexture(TexGlobals::State& s, const std::string& name, const std::string& owner) {
    AppendedTexture appended;
    appended.refusal = AppendRefusal(name, owner);
    if (appended.refusal != TexGlobals::Message::None || !s.NewPalette || !s.NewTexture) {
        return appended;
    }
    auto palette = TexGlobals::NewPaletteRecord();
    palette->ID = s.NewPalette->ID;
    palette->RawColours = s.NewPalette->RawColours;
    for (std::size_t i = 0; i < palette->RawColours.size(); ++i) {
        const uint32_t c = palette->RawColours[i];
        palette->DisplayColours[i] = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
    }

    auto texture = TexGlobals::NewTextureRecord();
    texture->ID = s.NewTexture->ID;
    texture->Width = 256;
    texture->Height = 256;
    texture->PaletteNumber = palette->ID;
    texture->Pixels = s.NewTexture->Pixels; // a block of its own
    texture->Name = TexGlobals::ToArchiveText(name, TexGlobals::MaxNameLength);
    texture->Owner = TexGlobals::ToArchiveText(owner, TexGlobals::MaxOwnerLength);

    TextureRow& row = appended.row;
    row.id = texture->ID;
    row.idText = TextureIdText(texture->ID);
    row.name = std::string(texture->Name);
    row.textureOffset = -1; // no place in the archive file
    row.headOffset = -1;
    row.bodyOffset = -1;
    row.palette = palette->ID;
    row.owner = texture->Owner;

    // Linking at the ends moves no record, so the selected texture and palette stay
    // selected: the records are held by pointer and only the list of pointers grows.
    s.PaletteList.push_back(std::move(palette));
    s.TextureList.push_back(std::move(texture));
    return appended;
}

} // namespace TexArchive
