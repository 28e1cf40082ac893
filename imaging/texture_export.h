#pragma once
// Writing textures out as files: one 8-bit raw bitmap of the whole texture with its
// palette, and 36 tile bitmaps of 42 x 42 pixels (24-bit), named after the texture's
// ID text. As BMP files by default; on request as PNG files with the same pixels (the
// raw picture an 8-bit palette PNG, the tiles 24-bit PNGs), named ".png". The window's export and
// `quarnite-cli export` both go through SelectArchiveRow and ExportCurrentTexture, so they write identical
// files.
//
// Every writer throws Platform::IoError naming the file at the first file that
// cannot be written; the files written before it stay.
#include "imaging/export_file_names.h"
#include "imaging/texture_render.h"
#include "platform/output_file.h"
#include "texglobals/state.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Imaging {

// The 66,614-byte 8-bit BMP of the whole texture, assembled in the OutputBuffer
// (which keeps it afterwards) and written whole.
void WriteRawBitmap(TexGlobals::State& s, const std::filesystem::path& fileName, PixelView pixels,
                    const ColourTable& rawColours);

// baseName + "raw.bmp", then the 36 tiles as baseName + label + ".bmp" (".png" for PNG;
// baseName is a folder joined with a texture's ID text).
void ExportTextureFiles(TexGlobals::State& s, const std::filesystem::path& baseName, PixelView pixels,
                        const ColourTable& rawColours, const ColourTable& displayColours,
                        PictureFileFormat format = PictureFileFormat::Bmp);

// FindTexture with idText read as hexadecimal and FindPalette with paletteText read as
// decimal (surrounding blanks ignored); text that is not a number reads as 0.
void SelectArchiveRow(TexGlobals::State& s, const std::string& idText, const std::string& paletteText);

enum class ExportOutcome {
    Written,     // the current texture through its palette
    WrittenGrey, // CurColorPtr was none: written with the grey palette
    NoTexture,   // CurrentTexture was none: nothing written
};

// The files of textures exported one after the other, committed together: one sync of
// the file system for every TexturesPerCommit() textures instead of one per texture, then
// a rename each. A crash loses at most the textures not yet committed and never leaves a
// half file. A file that cannot be written commits the whole files added before it and
// throws. Finish commits what is pending (the destructor does too, swallowing an error).
class ExportBatch {
  public:
    static constexpr int FilesPerTexture = 37;
    // Up to 128 textures (about 32 MB of files): few enough syncs that an export costs
    // about what writing its files and syncing once does, as many as the open-file limit
    // leaves room for (each pending file holds a descriptor; 12 under the usual limit of
    // 1,024).
    static int TexturesPerCommit();

    ExportBatch() = default;
    ExportBatch(const ExportBatch&) = delete;
    ExportBatch& operator=(const ExportBatch&) = delete;
    ~ExportBatch();

    // The 37 files of one texture, as ExportTextureFiles writes them.
    void Add(TexGlobals::State& s, const std::filesystem::path& baseName, PixelView pixels,
             const ColourTable& rawColours, const ColourTable& displayColours,
             PictureFileFormat format = PictureFileFormat::Bmp);
    void Finish(); // throws IoError

  private:
    Platform::OutputBatch files_;
    int pendingTextures_ = 0;
};

// Exports CurrentTexture through CurColorPtr to folder / idText + ..., and commits its
// files at once.
ExportOutcome ExportCurrentTexture(TexGlobals::State& s, const std::filesystem::path& folder,
                                   const std::string& idText,
                                   PictureFileFormat format = PictureFileFormat::Bmp);
// The same into batch: the files are in place once the batch commits them.
ExportOutcome ExportCurrentTexture(TexGlobals::State& s, const std::filesystem::path& folder,
                                   const std::string& idText, ExportBatch& batch,
                                   PictureFileFormat format = PictureFileFormat::Bmp);

} // namespace Imaging
