#include "archive_reader.h"

#include "texglobals/file_buffers.h"
#include "texglobals/texture_registry.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace TexArchive {

using TexGlobals::FindChunk;
using TexGlobals::ReadValue;
using TexGlobals::State;
using TexGlobals::TagIndex;
using TexGlobals::TextureSlot;

namespace {

// Bytes of the file from offset on, at most wanted; 0 where offset lies outside it.
std::size_t BytesInFile(const State& s, int64_t offset, int64_t wanted) {
    const int64_t length = std::min<int64_t>(s.TextureFileLength, static_cast<int64_t>(s.TextureBuffer.Capacity()));
    if (offset < 0 || offset >= length || wanted <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(std::min(wanted, length - offset));
}

// An earlier, longer archive leaves its bytes behind the new data (the buffer only
// grows). Zero them, so a tag cut off at the end of the file cannot be completed by them.
void ClearStaleTail(State& s) {
    TexGlobals::ChunkBuffer& buffer = s.TextureBuffer;
    const auto length = static_cast<std::size_t>(std::max<int32_t>(0, s.TextureFileLength));
    if (buffer.Capacity() > length) {
        std::memset(buffer.Data() + length, 0, buffer.Capacity() - length);
    }
}

} // namespace

int32_t PrepareArchiveBuffer(State& s, const TagIndex* index) {
    ClearStaleTail(s);
    return TexGlobals::ReadArchiveVersion(s, index);
}

void ResetRegistry(State& s) {
    TexGlobals::ReleasePalettes(s);
    TexGlobals::ReleaseTextures(s);
    s.ArchiveVersion = 0;
    s.TextureCount = 0;
    s.HighestTextureID = 0;
    s.PaletteCount = 0;
    TexGlobals::ClearTexturePaletteTable(s);
}

void ReadArchiveFile(State& s, const std::filesystem::path& fileName) {
    TexGlobals::LoadWholeFile(s, TextureSlot, fileName);
    PrepareArchiveBuffer(s);
}

void ReadPalettes(State& s, const TagIndex* index) {
    const int64_t length = s.TextureFileLength;
    int32_t firstTexture = 0;
    FindChunk(s, TextureSlot, index, length, "TEXTURE", firstTexture);

    // Each search starts past the last hit, so the loop ends within the file's length.
    int32_t c = 0;
    while (c < firstTexture) {
        FindChunk(s, TextureSlot, index, firstTexture, "COLOR", c);
        if (c >= firstTexture) {
            break;
        }
        auto palette = TexGlobals::NewPaletteRecord();
        palette->ID = static_cast<uint16_t>(ReadValue(s, TextureSlot, 2, int64_t{c} + 20));
        FindChunk(s, TextureSlot, index, length, "BODY", c);
        if (c < length) {
            for (std::size_t i = 0; i < 256; ++i) {
                const int64_t at = int64_t{c} + 16 + 4 * static_cast<int64_t>(i);
                const auto b0 = static_cast<uint32_t>(ReadValue(s, TextureSlot, 1, at));
                const auto b1 = static_cast<uint32_t>(ReadValue(s, TextureSlot, 1, at + 1));
                const auto b2 = static_cast<uint32_t>(ReadValue(s, TextureSlot, 1, at + 2));
                const auto b3 = static_cast<uint32_t>(ReadValue(s, TextureSlot, 1, at + 3));
                palette->RawColours[i] = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
                palette->DisplayColours[i] = b2 | (b1 << 8) | (b0 << 16) | (b3 << 24);
            }
        }
        s.PaletteList.push_back(std::move(palette));
        s.CurColorPtr = nullptr;
        ++s.PaletteCount;
    }
}

std::vector<TextureRow> ReadTextures(State& s, const TagIndex* index) {
    const int64_t length = s.TextureFileLength;
    std::vector<TextureRow> rows;
    // Pixels and names view the buffer's block, which they keep alive and which is
    // never written again while they do.
    const std::shared_ptr<const uint8_t[]> block = s.TextureBuffer.Share();
    const auto bytesAt = [&block](int64_t offset) { return block.get() + offset; };
    // A search that finds nothing leaves the position at the limit; such a chunk's
    // offset shows as 0 and its fields stay zero.
    const auto found = [length](int32_t position) { return position < length; };
    // Behind the data lie the buffer's zero padding and, in a buffer kept from a longer
    // archive, its stale bytes; LoadArchive zeroes those, a caller filling the buffer
    // itself may not have.
    std::optional<bool> zerosBehind;
    const auto zerosBehindData = [&] {
        if (!zerosBehind) {
            const uint8_t* first = bytesAt(length);
            const uint8_t* last = bytesAt(static_cast<int64_t>(s.TextureBuffer.Capacity()));
            zerosBehind = std::all_of(first, last, [](uint8_t b) { return b == 0; });
        }
        return *zerosBehind;
    };

    int32_t p = 0;
    while (p < length) {
        FindChunk(s, TextureSlot, index, length, "TEXTURE", p);
        if (!found(p)) {
            break;
        }
        auto texture = TexGlobals::NewTextureRecord();
        TextureRow row;
        texture->ID = ReadValue(s, TextureSlot, 2, int64_t{p} + 20);
        texture->Width = 256;
        texture->Height = 256;
        row.id = texture->ID;
        row.idText = TextureIdText(texture->ID);
        row.textureOffset = p;
        ++s.TextureCount;
        s.HighestTextureID = std::max(s.HighestTextureID, static_cast<uint16_t>(texture->ID));

        FindChunk(s, TextureSlot, index, length, "HEAD", p);
        if (found(p)) {
            row.headOffset = p;
            texture->PaletteNumber = static_cast<uint16_t>(ReadValue(s, TextureSlot, 2, int64_t{p} + 20));
        }
        TexGlobals::SetTexturePalette(s, static_cast<uint16_t>(texture->ID), texture->PaletteNumber);
        row.palette = texture->PaletteNumber;

        FindChunk(s, TextureSlot, index, length, "BODY", p);
        if (found(p)) {
            row.bodyOffset = p;
            const int64_t start = int64_t{p} + 16;
            const std::size_t count = BytesInFile(s, start, TexGlobals::TexturePixelCount);
            if (count == TexGlobals::TexturePixelCount || (count > 0 && zerosBehindData())) {
                // A body cut short by the end of the file views the zeros behind it too.
                texture->Pixels = TexGlobals::TexturePixels(block, bytesAt(start));
            } else if (count > 0) {
                std::memcpy(texture->Pixels.Own().data(), bytesAt(start), count);
            }
        }

        FindChunk(s, TextureSlot, index, length, "NAME", p);
        if (found(p)) {
            // The length field counts the terminating zero; the name never reaches past the file.
            const int64_t declared = ReadValue(s, TextureSlot, 2, int64_t{p} + 12);
            const int64_t start = int64_t{p} + 16;
            const std::size_t count = BytesInFile(s, start, declared - 1);
            if (count > 0) {
                row.name = TexGlobals::SharedText(
                    block, std::string_view(reinterpret_cast<const char*>(bytesAt(start)), count));
            }
            texture->Name = row.name.substr(0, TexGlobals::MaxNameLength);
        }

        s.TextureList.push_back(std::move(texture));
        s.CurrentTexture = nullptr;
        rows.push_back(std::move(row));
        // The next search starts at the NAME tag, which cannot match "TEXTURE", so p grows.
    }
    return rows;
}

void ShowTextureOwners(State& s, std::vector<TextureRow>& rows) {
    // The first texture of each ID, as FindTexture would find it, in one pass over the list.
    std::unordered_map<int64_t, TexGlobals::TextureRecord*> firstById;
    firstById.reserve(s.TextureList.size());
    for (const auto& texture : s.TextureList) {
        firstById.try_emplace(texture->ID, texture.get());
    }
    for (TextureRow& row : rows) {
        int64_t id = -1;
        const char* first = row.idText.data();
        const char* last = first + row.idText.size();
        const auto [end, error] = std::from_chars(first, last, id, 16);
        const auto hit = (error == std::errc() && end == last) ? firstById.find(id) : firstById.end();
        s.CurrentTexture = hit != firstById.end() ? hit->second : nullptr;
        row.owner = s.CurrentTexture != nullptr ? s.CurrentTexture->Owner : std::string();
    }
}

std::vector<TextureRow> LoadArchive(State& s, const std::filesystem::path& fileName) {
    // The tags whose searches pass over long stretches: the NAME behind each body, the
    // next TEXTURE and the version anywhere in the file.
    TagIndex index({"TEXTURE", "TEXVERSION", "NAME"});
    TexGlobals::LoadWholeFile(s, TextureSlot, fileName, index);
    ResetRegistry(s);
    const int32_t versionAt = PrepareArchiveBuffer(s, &index);
    ReadPalettes(s, &index);
    std::vector<TextureRow> rows = ReadTextures(s, &index);
    TexGlobals::ApplyOwnerNames(s, versionAt, &index);
    ShowTextureOwners(s, rows);
    return rows;
}

} // namespace TexArchive
