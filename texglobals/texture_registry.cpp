/*
 * Finds textures and palettes by ID, keeps one of each as the current record in State, and reads
 * the archive's version and owner names from the texture buffer. ReadArchiveVersion has to run
 * before ApplyOwnerNames, which branches on ArchiveVersion and can take over the offset where the
 * version search ended. Lists, indexes and current pointers describe the same records, so the
 * release functions reset them together.
 */
#include "texture_registry.h"

#include "file_buffers.h"

#include <unordered_map>

namespace TexGlobals {

TextureRecord* TextureWithId(const State& s, int64_t id) {
    return s.TextureIndex.Find(s.TextureList, id);
}

void FindTexture(State& s, int64_t id) {
    s.CurrentTexture = TextureWithId(s, id);
}

void FindPalette(State& s, int64_t id) {
    s.CurColorPtr = s.PaletteIndex.Find(s.PaletteList, id);
}

void MarkTextureUsed(State& s, int64_t id) {
    FindTexture(s, id);
    if (s.CurrentTexture != nullptr) {
        s.CurrentTexture->Used = true;
    }
}

std::unique_ptr<TextureRecord> NewTextureRecord() {
    return std::make_unique<TextureRecord>();
}
std::unique_ptr<PaletteRecord> NewPaletteRecord() {
    return std::make_unique<PaletteRecord>();
}

void ReleaseTextures(State& s) {
    s.TextureList.clear();
    s.TextureIndex.Clear();
    // The list owned the record this pointed to, so the pointer would dangle if it were kept.
    s.CurrentTexture = nullptr;
}

void ReleasePalettes(State& s) {
    s.PaletteList.clear();
    s.PaletteIndex.Clear();
    s.CurColorPtr = nullptr;
}

void ClearTexturePaletteTable(State& s) {
    s.TexturePaletteTable.fill(0);
}

void SetTexturePalette(State& s, uint16_t id, uint16_t palette) {
    // The table takes IDs 0 to 1000; a higher ID is dropped without notice.
    if (id <= 1000) {
        s.TexturePaletteTable[id] = palette;
    }
}

namespace {

int32_t FindVersionChunk(const State& s, const TagIndex* index = nullptr) {
    const int64_t limit = static_cast<int64_t>(s.TextureFileLength) - 10;
    int32_t position = 0;
    FindChunk(s, TextureSlot, index, limit, "TEXVERSION", position);
    return position;
}

} // namespace

int32_t ReadArchiveVersion(State& s, const TagIndex* index) {
    const int64_t limit = static_cast<int64_t>(s.TextureFileLength) - 10;
    const int32_t position = FindVersionChunk(s, index);
    // A missing tag leaves position at the limit, which fails this test and gives version 0. For a
    // file of 1000 bytes the limit is 990, so a tag counts only below 970, which keeps the number
    // 12 bytes behind it inside the file.
    if (position < limit - 20) {
        // Only the low 16 bits count: 0x00010002 reads as version 2.
        s.ArchiveVersion =
            static_cast<uint16_t>(ReadValue(s, TextureSlot, 4, int64_t{position} + 12) & 0xFFFF);
    } else {
        s.ArchiveVersion = 0;
    }
    return position;
}

void ApplyOwnerNames(State& s) {
    ApplyOwnerNames(s, s.ArchiveVersion == 0 ? 0 : FindVersionChunk(s));
}

void ApplyOwnerNames(State& s, int32_t versionAt, const TagIndex* index) {
    if (s.ArchiveVersion == 0) {
        for (auto& palette : s.PaletteList) {
            palette->Owner = SystemOwnerName;
        }
        for (auto& texture : s.TextureList) {
            texture->Owner = SystemOwnerName;
        }
        return;
    }
    // One lookup table per list, first record of an ID winning as in FindTexture and
    // FindPalette, so a file with many entries stays linear.
    std::unordered_map<int64_t, PaletteRecord*> palettes;
    // Walks backwards so that the first record of a repeated ID is stored last and overwrites the
    // later ones.
    for (auto it = s.PaletteList.rbegin(); it != s.PaletteList.rend(); ++it) {
        palettes[(*it)->ID] = it->get();
    }
    std::unordered_map<int64_t, TextureRecord*> textures;
    for (auto it = s.TextureList.rbegin(); it != s.TextureList.rend(); ++it) {
        textures[(*it)->ID] = it->get();
    }
    const int64_t limit = static_cast<int64_t>(s.TextureFileLength) - 10;
    // Serves as the start of the search and receives its result; without a user texture it ends at
    // the limit, and the palette loop then runs up to there.
    int32_t firstUserTexture = versionAt;
    FindChunk(s, TextureSlot, index, limit, "USRTEXTURS", firstUserTexture);

    // User palettes are looked for only between the version chunk and the first user texture.
    int32_t p = versionAt;
    while (p < firstUserTexture) {
        FindChunk(s, TextureSlot, index, firstUserTexture, "USRPALETTS", p);
        if (p < firstUserTexture) {
            // The ID lies 12 bytes behind the tag and the owner's name 16 bytes behind it. An ID
            // without a record makes the current pointer null and the entry is passed over.
            const auto found = palettes.find(ReadValue(s, TextureSlot, 4, int64_t{p} + 12));
            s.CurColorPtr = found != palettes.end() ? found->second : nullptr;
            if (s.CurColorPtr != nullptr) {
                s.CurColorPtr->Owner = ReadCString(s, TextureSlot, int64_t{p} + 16, MaxOwnerLength);
            }
        }
        // Steps past the ten-letter tag just handled, as the next search would otherwise stop at
        // it again.
        p += 12;
    }

    // Backs up a little, so the loop meets the first user texture again and handles it like the
    // others.
    int64_t start = static_cast<int64_t>(firstUserTexture) - 30;
    p = static_cast<int32_t>(start);
    while (p < limit) {
        FindChunk(s, TextureSlot, index, limit, "USRTEXTURS", p);
        if (p < limit) {
            const auto found = textures.find(ReadValue(s, TextureSlot, 4, int64_t{p} + 12));
            s.CurrentTexture = found != textures.end() ? found->second : nullptr;
            if (s.CurrentTexture != nullptr) {
                s.CurrentTexture->Owner = ReadCString(s, TextureSlot, int64_t{p} + 16, MaxOwnerLength);
            }
        }
        p += 12;
    }
}

} // namespace TexGlobals
