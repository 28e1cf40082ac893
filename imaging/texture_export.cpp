#include "texture_export.h"

#include "bmp_writer.h"
#include "export_file_names.h"
#include "png_writer.h"
#include "tile_cuts.h"

#include "texglobals/file_buffers.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/texture_registry.h"

#include <charconv>
#include <string_view>

namespace Imaging {

namespace {

int64_t ParseNumber(const std::string& text, int base) {
    std::string_view view(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!view.empty() && blank(view.front())) {
        view.remove_prefix(1);
    }
    while (!view.empty() && blank(view.back())) {
        view.remove_suffix(1);
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value, base);
    if (error != std::errc() || end != view.data() + view.size()) {
        return 0;
    }
    return value;
}

constexpr int32_t RawPixelOffset = 1078;

} // namespace

namespace {

// baseName with suffix appended to its last part: "out/05" + "raw.bmp" is "out/05raw.bmp".
std::filesystem::path WithSuffix(const std::filesystem::path& baseName, std::string_view suffix) {
    std::filesystem::path file = baseName;
    file += suffix;
    return file;
}

void AddRawBitmap(TexGlobals::State& s, Platform::OutputBatch& batch, const std::filesystem::path& fileName,
                  PixelView pixels, const ColourTable& rawColours) {
    using namespace TexGlobals;
    // Room for the whole file up front, so the buffer never grows in between.
    if (s.OutputBuffer.size() < 74000) {
        SetOutputCapacity(s, 75000);
    }
    s.OutputPosition = 0;
    AppendString(s, "BM");
    AppendString(s, "SIZE"); // patched with the file length at the end
    AppendWord(s, 0);
    AppendWord(s, 0);
    AppendDWord(s, RawPixelOffset);
    AppendDWord(s, 40);  // header size
    AppendDWord(s, 256); // width
    AppendDWord(s, 256); // height, positive: rows bottom-up
    AppendWord(s, 1);    // planes
    AppendWord(s, 8);    // bits per pixel
    AppendDWord(s, 0);   // no compression
    AppendWord(s, 0);    // image size 65,536 as two words
    AppendWord(s, 1);
    AppendDWord(s, 2835); // pixels per metre, both ways
    AppendDWord(s, 2835);
    AppendDWord(s, 256); // colours used
    AppendDWord(s, 0);   // important colours
    for (const uint32_t colour : rawColours) {
        AppendDWord(s, colour);
    }
    AppendString(s, std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
    PatchDWord(s, 2, s.OutputPosition);
    const std::span<const uint8_t> bytes = OutputBytes(s);
    batch.Add(fileName, bytes.data(), bytes.size());
}

} // namespace

void WriteRawBitmap(TexGlobals::State& s, const std::filesystem::path& fileName, PixelView pixels,
                    const ColourTable& rawColours) {
    Platform::OutputBatch batch;
    AddRawBitmap(s, batch, fileName, pixels, rawColours);
    batch.Commit();
}

namespace {

// Adds the 37 files of a texture to batch. A file that cannot be written stops there:
// the files added before it are committed (they are whole), then the error goes on.
void AddTextureFiles(TexGlobals::State& s, Platform::OutputBatch& batch,
                     const std::filesystem::path& baseName, PixelView pixels, const ColourTable& rawColours,
                     const ColourTable& displayColours, PictureFileFormat format) {
    try {
        const std::vector<std::string>& endings = ExportFileEndings(format);
        if (format == PictureFileFormat::Png) {
            const std::vector<uint8_t> raw = EncodeTexturePng(pixels, rawColours);
            batch.Add(WithSuffix(baseName, endings[0]), raw.data(), raw.size());
        } else {
            AddRawBitmap(s, batch, WithSuffix(baseName, endings[0]), pixels, rawColours);
        }
        std::size_t ending = 1;
        for (const TileCut& cut : TileCuts()) {
            const RgbPicture tile = RenderTile(pixels, displayColours, cut);
            const std::vector<uint8_t> bytes =
                format == PictureFileFormat::Png ? EncodeRgbPng(tile) : EncodeBmp24(tile);
            batch.Add(WithSuffix(baseName, endings[ending++]), bytes.data(), bytes.size());
        }
    } catch (const Platform::IoError&) {
        batch.Commit();
        throw;
    }
}

} // namespace

void ExportTextureFiles(TexGlobals::State& s, const std::filesystem::path& baseName, PixelView pixels,
                        const ColourTable& rawColours, const ColourTable& displayColours,
                        PictureFileFormat format) {
    // The 37 files of a texture are committed together: one sync for all of them.
    Platform::OutputBatch batch;
    AddTextureFiles(s, batch, baseName, pixels, rawColours, displayColours, format);
    batch.Commit();
}

ExportBatch::~ExportBatch() {
    // Reached with files pending only when the caller's run ended by an exception: the
    // pending files are whole, so they go in place as the ones before them did.
    try {
        Finish();
    } catch (const Platform::IoError&) {
    }
}

int ExportBatch::TexturesPerCommit() {
    return static_cast<int>(
        std::clamp<std::size_t>(Platform::PendingFileBudget() / FilesPerTexture, 1, 128));
}

void ExportBatch::Finish() {
    pendingTextures_ = 0;
    files_.Commit();
}

void ExportBatch::Add(TexGlobals::State& s, const std::filesystem::path& baseName, PixelView pixels,
                      const ColourTable& rawColours, const ColourTable& displayColours,
                      PictureFileFormat format) {
    try {
        AddTextureFiles(s, files_, baseName, pixels, rawColours, displayColours, format);
    } catch (const Platform::IoError&) {
        pendingTextures_ = 0;
        throw;
    }
    if (++pendingTextures_ >= TexturesPerCommit()) {
        Finish();
    }
}

void SelectArchiveRow(TexGlobals::State& s, const std::string& idText, const std::string& paletteText) {
    TexGlobals::FindTexture(s, ParseNumber(idText, 16));
    TexGlobals::FindPalette(s, ParseNumber(paletteText, 10));
}

ExportOutcome ExportCurrentTexture(TexGlobals::State& s, const std::filesystem::path& folder,
                                   const std::string& idText, ExportBatch& batch, PictureFileFormat format) {
    const TexGlobals::TextureRecord* texture = s.CurrentTexture;
    if (texture == nullptr) {
        return ExportOutcome::NoTexture;
    }
    const TexGlobals::PaletteRecord* palette = s.CurColorPtr;
    const std::filesystem::path baseName = folder / idText;
    if (palette == nullptr) {
        batch.Add(s, baseName, texture->Pixels, GreyRawColours(), GreyDisplayColours(), format);
        return ExportOutcome::WrittenGrey;
    }
    batch.Add(s, baseName, texture->Pixels, palette->RawColours, palette->DisplayColours, format);
    return ExportOutcome::Written;
}

ExportOutcome ExportCurrentTexture(TexGlobals::State& s, const std::filesystem::path& folder,
                                   const std::string& idText, PictureFileFormat format) {
    ExportBatch batch;
    const ExportOutcome outcome = ExportCurrentTexture(s, folder, idText, batch, format);
    batch.Finish();
    return outcome;
}

} // namespace Imaging
