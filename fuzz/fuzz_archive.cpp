// Feeds arbitrary bytes to the texture archive reader: the buffer is filled as
// LoadWholeFile would, then every reading step runs.
#include "texarchive/archive_reader.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"

#include <cstddef>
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
    for (const auto& row : rows) {
        const auto columns = row.Columns();
        (void)columns;
    }
    return 0;
}
