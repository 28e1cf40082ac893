#pragma once
// Writing the archive's palettes as palette files for paint programs (see palette_file.h),
// through the platform's one writer. The window's "Export palette..." and quarnite-cli's
// palette and palettes commands go through these, so they write identical files.
//
// Every writer throws Platform::IoError naming the file that cannot be written.
#include "imaging/palette_file.h"
#include "texglobals/state.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Imaging {

// The name a GPL file carries: "Palette N".
std::string PaletteFileTitle(const TexGlobals::PaletteRecord& palette);

// One palette's file at target (a descriptor's name such as "-" is written as a stream).
void WritePaletteFile(const TexGlobals::PaletteRecord& palette, PaletteFileFormat format,
                      const std::filesystem::path& target);

// The names ExportPalettes gives the palettes of the list, in list order.
std::vector<std::filesystem::path> PaletteListFileNames(const TexGlobals::State& s, PaletteFileFormat format);

// Every palette of the list into folder under PaletteListFileNames, committed together
// (in groups as large as the open-file limit allows); returns how many were written. A
// file that cannot be written throws; the files of its group are not put in place.
std::size_t ExportPalettes(const TexGlobals::State& s, const std::filesystem::path& folder,
                           PaletteFileFormat format);

} // namespace Imaging
