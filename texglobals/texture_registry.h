#pragma once
// The texture and palette registry: lookups that set the current pointers, record
// creation, release, the texture-to-palette table, and the archive's version and
// owner names (read from TextureBuffer).
#include "state.h"

#include <cstdint>
#include <memory>

namespace TexGlobals {

class TagIndex;

// The first texture record with that ID, or none; nothing is made current. Lookups go
// through an index beside each list (State::TextureIndex, State::PaletteIndex), so they
// cost the same however long the lists are.
TextureRecord* TextureWithId(const State& s, int64_t id);
// Make the first record with that ID current, or none.
void FindTexture(State& s, int64_t id);
void FindPalette(State& s, int64_t id);
void MarkTextureUsed(State& s, int64_t id);

std::unique_ptr<TextureRecord> NewTextureRecord();
std::unique_ptr<PaletteRecord> NewPaletteRecord();

void ReleaseTextures(State& s);
void ReleasePalettes(State& s);

void ClearTexturePaletteTable(State& s);
void SetTexturePalette(State& s, uint16_t id, uint16_t palette);

// Owner given to every texture and palette of an archive without a version chunk.
inline constexpr const char* SystemOwnerName = "DezEravuz";
constexpr std::size_t MaxOwnerLength = 32;
constexpr std::size_t MaxNameLength = 255;

// Sets ArchiveVersion from the TEXVERSION chunk; returns where the search for it ended
// (its offset, or the search's limit when there is none).
// With an index of the archive's bytes (see TagIndex), its tags are looked up instead of
// searched for.
int32_t ReadArchiveVersion(State& s, const TagIndex* index = nullptr);
void ApplyOwnerNames(State& s);
// The same, for a caller that has the version search's end from ReadArchiveVersion on
// the same bytes: the search over the whole archive is not done twice.
void ApplyOwnerNames(State& s, int32_t versionAt, const TagIndex* index = nullptr);

} // namespace TexGlobals
