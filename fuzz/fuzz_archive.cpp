// Feeds arbitrary bytes to the texture archive reader: the buffer is filled as
// LoadWholeFile would, then every reading step runs.
#include "texarchive/archive_reader.h"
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
    // Reused across inputs like the window's state, so stale bytes of a longer earlier
    // input stay in the buffer exactly as they would after a second load.
    static auto s = std::make_unique<TexGlobals::State>();
    if (s->TextureBuffer.Capacity() < size + 1) {
        s->TextureBuffer.SetCapacity(size + 1);
    }
    if (size > 0) {
        std::memcpy(s->TextureBuffer.Data(), data, size);
    }
    s->TextureFileLength = static_cast<int32_t>(size);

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
