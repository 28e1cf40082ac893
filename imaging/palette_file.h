#pragma once
// Palette files for paint programs: GIMP ".gpl", JASC ".pal" and Adobe ".act", written
// from an archive palette and read back.
//
// The archive keeps each colour as blue, green, red and a fourth byte (RawColours); the
// files hold red, green, blue, and the fourth byte is not kept. Writing builds the whole
// file in memory; the caller writes it through the platform's writer. Reading takes the
// bytes of any file: a GPL or JASC text (LF or CRLF lines) or a 768-byte ACT (772 with the
// count and transparency fields some programs add); anything else, a truncated file, a
// value above 255 or more than 256 entries is refused with a typed reason, in one pass.
#include "texglobals/message_line.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Imaging {

enum class PaletteFileFormat { Gpl, Pal, Act };

// "gpl", "pal" or "act" to the format; nothing for any other text.
std::optional<PaletteFileFormat> PaletteFileFormatNamed(const std::string& name);
// ".gpl", ".pal" or ".act".
const char* PaletteFileExtension(PaletteFileFormat format);

// The file's bytes. name goes into a GPL's "Name:" line (control characters replaced
// by blanks); the entry's index names each GPL colour.
std::vector<uint8_t> PaletteFileBytes(const std::array<uint32_t, 256>& rawColours, PaletteFileFormat format,
                                      const std::string& name);

struct PaletteRead {
    bool ok = false;
    TexGlobals::MessageLine error; // why not, when !ok (one of the Palette... messages)
    PaletteFileFormat format = PaletteFileFormat::Gpl;
    std::vector<std::array<uint8_t, 3>> colours; // red, green, blue, in file order
};
PaletteRead ReadPaletteFile(std::span<const uint8_t> bytes);

// The file names for palettes with these IDs, in list order: "palette-NN" (NN the ID in
// decimal, at least two digits) and the extension; a second palette with the same ID
// gets "-2", a third "-3", ...
std::vector<std::filesystem::path> PaletteFileNames(const std::vector<int>& ids, PaletteFileFormat format);

} // namespace Imaging
