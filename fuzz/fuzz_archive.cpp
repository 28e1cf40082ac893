// Feeds arbitrary bytes to the texture archive reader: the buffer is filled as
// LoadWholeFile would, then every reading step runs.
#include "texarchive/archive_reader.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    // Reused across inputs like the window's state, so the buffer goes through the
    // same block handling as a second load (views of the earlier records keep theirs).
    static auto s = std::make_unique<TexGlobals::State>();
    TexGlobals::LoadBytes(*s, TexGlobals::TextureSlot, data, size);

    TexArchive::ResetRegistry(*s);
    TexArchive::PrepareArchiveBuffer(*s);
    TexArchive::ReadPalettes(*s);
    std::vector<TexArchive::TextureRow> rows = TexArchive::ReadTextures(*s);
    TexGlobals::ApplyOwnerNames(*s);
    TexArchive::ShowTextureOwners(*s, rows);

    // The same bytes read with the long searches looked up in an index of their tags, as
    // a load from a file does, give the same rows, version and owners.
    static auto indexed = std::make_unique<TexGlobals::State>();
    TexGlobals::LoadBytes(*indexed, TexGlobals::TextureSlot, data, size);
    TexGlobals::TagIndex index({"TEXTURE", "TEXVERSION", "NAME"});
    index.Scan(data, static_cast<int64_t>(size), 0, static_cast<int64_t>(size));
    TexArchive::ResetRegistry(*indexed);
    const int32_t versionAt = TexArchive::PrepareArchiveBuffer(*indexed, &index);
    TexArchive::ReadPalettes(*indexed, &index);
    std::vector<TexArchive::TextureRow> indexedRows = TexArchive::ReadTextures(*indexed, &index);
    TexGlobals::ApplyOwnerNames(*indexed, versionAt, &index);
    TexArchive::ShowTextureOwners(*indexed, indexedRows);
    if (indexedRows.size() != rows.size() || indexed->ArchiveVersion != s->ArchiveVersion) {
        std::abort();
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].Columns() != indexedRows[r].Columns() || rows[r].name.view() != indexedRows[r].name.view()) {
            std::abort();
        }
    }
    return 0;
}
