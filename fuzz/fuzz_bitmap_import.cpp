// Feeds arbitrary bytes to the bitmap check and take, as an imported file.
#include "texarchive/bitmap_import.h"
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TexGlobals::State state;
    const auto taken =
        TexArchive::TakeBitmap(state, std::span<const uint8_t>(data, size), 40, 0x7A, "fuzz.bmp");
    volatile std::size_t sink = taken.lines.size();
    (void)sink;
    return 0;
}
