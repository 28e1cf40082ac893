// Feeds arbitrary bytes to the palette file reader (GPL, JASC PAL, ACT).
#include "imaging/palette_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto read = Imaging::ReadPaletteFile(std::span<const uint8_t>(data, size));
    volatile std::size_t sink = read.colours.size() + read.error.numbers.size();
    (void)sink;
    return 0;
}
