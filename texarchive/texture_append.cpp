#include "texture_append.h"

#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

#include <algorithm>

namespace TexArchive {

namespace {

std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

} // namespace

int AppendRefusalLine(const std::string& name, const std::string& owner) {
    if (Characters(name) < 2) {
        return 201;
    }
    if (Characters(owner) < 2) {
        return 227;
    }
    return 0;
}

AppendedTexture AppendNewTexture(TexGlobals::State& s, const std::string& name, const std::string& owner) {
    AppendedTexture appended;
    appended.refusalLine = AppendRefusalLine(name, owner);
    if (appended.refusalLine != 0 || !s.NewPalette || !s.NewTexture) {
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

    s.PaletteList.push_back(std::move(palette));
    s.CurColorPtr = nullptr;
    s.TextureList.push_back(std::move(texture));
    s.CurrentTexture = nullptr;
    return appended;
}

} // namespace TexArchive
