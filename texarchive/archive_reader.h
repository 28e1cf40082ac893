#pragma once
// Reads a texture archive from TextureBuffer into the registry (palettes, textures,
// version, owners) and into the rows of the texture table.
//
// Chunks are found by searching for their tags, never by walking lengths. Every read
// stays inside the file's bytes: a chunk that is missing or cut short reads as zeros,
// and no loop runs longer than the file is long. File errors throw Platform::IoError.
#include "texture_row.h"

#include "texglobals/state.h"
#include "texglobals/tag_index.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TexArchive {

// Releases both registry lists and zeroes the version, the three counters and
// TexturePaletteTable.
void ResetRegistry(TexGlobals::State& s);

// Reads the whole file into TextureBuffer (setting TextureFileLength) and reads its
// version. Bytes of an earlier, longer archive behind the new data are zeroed so that
// no search or read sees them.
void ReadArchiveFile(TexGlobals::State& s, const std::filesystem::path& fileName);

// The part of ReadArchiveFile after the bytes are in TextureBuffer and TextureFileLength
// is set: zeroes the buffer behind the data and reads the version. For callers that
// fill the buffer themselves.
// Returns where the version search ended, for ApplyOwnerNames.
// With an index of the archive's bytes (see TagIndex) the searches below look its tags up.
int32_t PrepareArchiveBuffer(TexGlobals::State& s, const TexGlobals::TagIndex* index = nullptr);

// Every COLOR chunk before the first TEXTURE chunk becomes a palette.
void ReadPalettes(TexGlobals::State& s, const TexGlobals::TagIndex* index = nullptr);

// Every TEXTURE chunk becomes a texture record, with its HEAD, BODY and NAME chunks;
// returns one row per texture in archive order (owner still empty).
std::vector<TextureRow> ReadTextures(TexGlobals::State& s, const TexGlobals::TagIndex* index = nullptr);

// Sets each row's owner to that of the first texture with the row's ID. Leaves
// CurrentTexture at the texture found for the last row.
void ShowTextureOwners(TexGlobals::State& s, std::vector<TextureRow>& rows);

// The whole load: file, reset, palettes, textures, owner names, owner column.
// The file is read before the registry is touched, so a file that cannot be opened
// leaves the archive loaded before as it was.
std::vector<TextureRow> LoadArchive(TexGlobals::State& s, const std::filesystem::path& fileName);

} // namespace TexArchive
