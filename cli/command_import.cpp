// quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME] [--format bmp|png]
// [--json]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"
#include "messages.h"

#include "imaging/export_file_names.h"
#include "imaging/picture_size.h"
#include "imaging/texture_export.h"
#include "platform/io_error.h"
#include "platform/path_text.h"
#include "platform/program_folders.h"
#include "platform/readable_file.h"
#include "texarchive/archive_reader.h"
#include "texarchive/bitmap_import.h"
#include "texarchive/texture_append.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace Cli {

namespace {

const std::string Usage =
    ("quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME] [--format bmp|png] "
     "[--json]");

struct ImportOptions {
    std::string bitmap;
    std::string archive;
    std::string outDir;
    std::string owner;
    std::string name; // the bitmap's file name unless given
    Imaging::PictureFileFormat format = Imaging::PictureFileFormat::Bmp; // of the files written
    bool json = false;
};

std::optional<int> ParseImport(const std::vector<std::string>& arguments, ImportOptions& options) {
    CliParser line(
        Usage,
        "Checks BITMAP as the window's import does and takes it as a new texture with its own palette, "
        "with the IDs the window proposes after loading ARCHIVE (palette count + 1, highest texture ID + "
        "1). Writes the new texture's <ID>raw.bmp and its 36 tile bitmaps into DIR (made when missing), then "
        "prints four "
        "lines: \"texture <ID> <name>\", \"palette <number>\", \"folder <DIR>\" and \"files <count>\". A "
        "refused bitmap writes nothing; its header report and the reason go to stderr.");
    line.AddArgument({"BITMAP", "The picture to import, 256 x 256 with its own palette: an 8-bit BMP, a "
                                "palette PNG or a GIF (its first frame)."});
    const Option archive("archive", "The texture archive the new texture joins (required).", "ARCHIVE");
    const Option out("out", "The folder for the bitmap files (required).", "DIR");
    // A texture is appended with its owner, as in the window, so --owner is as required
    // as the archive and the folder.
    const Option owner("owner", "Who made the texture, 2 characters or more (required).", "OWNER");
    const Option name("name", "The texture's name (default: the bitmap's file name).", "NAME");
    const Option format("format", "The files written: bmp (default) or png.", "FORMAT", "bmp");
    const Option json(
        "json", "Print {\"texture\": ID, \"name\": ..., \"palette\": P, \"folder\": DIR, \"files\": [...]} "
                "instead.");
    line.AddRequiredOption(archive);
    line.AddRequiredOption(out);
    line.AddRequiredOption(owner);
    line.AddOption(name);
    line.AddOption(format);
    line.AddOption(json);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const auto picture = PictureFormatNamed(line.Value(format));
    if (!picture) {
        return line.UsageError("--format takes bmp or png, not '" + line.Value(format) + "'");
    }
    const std::string& bitmap = line.Arguments().front();
    options = {bitmap,
               line.Value(archive),
               line.Value(out),
               line.Value(owner),
               line.IsSet(name) ? line.Value(name) : Platform::NameBytes(LocalPath(bitmap).filename()),
               *picture,
               line.IsSet(json)};
    return std::nullopt;
}

// What a file that is no picture the import takes is, from its first bytes; empty for a
// BMP, a PNG or a GIF.
std::string NotBitmapReason(std::span<const uint8_t> bytes) {
    const auto startsWith = [&bytes](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin(),
                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    };
    if (TexArchive::PictureFormatOf(bytes) != TexArchive::PictureFormat::Other) {
        return {};
    }
    if (startsWith("\xFF\xD8\xFF")) {
        return "a JPEG picture, not a BMP, PNG or GIF file";
    }
    return "not a BMP, PNG or GIF file";
}

// Why the files could not go into the folder, checked before anything is read: it must
// be a folder, or a name whose nearest existing parent is a folder that can be written.
std::string OutFolderProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::path existing = folder.empty() ? fs::path(".") : folder;
    for (;;) {
        const Platform::NameKind kind = Platform::KindOf(existing);
        if (kind.kind != Platform::NameKind::Missing) {
            if (kind.kind == Platform::NameKind::Unknown) {
                return kind.reason;
            }
            if (kind.kind != Platform::NameKind::Folder) {
                return existing == folder
                           ? "not a folder"
                           : "cannot be made a folder: " + ShownName(existing) + " is not a folder";
            }
            break;
        }
        const fs::path parent = existing.has_relative_path() ? existing.parent_path() : existing;
        existing = parent.empty() ? fs::path(".") : parent;
        if (existing == parent && !parent.has_relative_path()) {
            break;
        }
    }
    if (const std::error_code denied = Platform::FolderWriteAccess(existing)) {
        const std::string reason = denied.message();
        return existing == folder ? reason
                                  : "cannot be made a folder: " + ShownName(existing) + ": " + reason;
    }
    return {};
}

// Reads the picture whole into s's bitmap buffer and checks that it is a BMP, a PNG or a
// GIF, and a BMP that it is of a texture's size, as the window's picture loader does
// before the header check (a PNG's or GIF's decoder checks the size itself); returns its
// bytes, or prints the message and returns nothing.
std::optional<std::span<const uint8_t>> ReadBitmapOrReport(TexGlobals::State& s,
                                                           const std::filesystem::path& bitmap) {
    int32_t length = 0;
    try {
        length = TexGlobals::LoadWholeFile(s, TexGlobals::BitmapSlot, bitmap);
    } catch (const Platform::IoError& error) {
        FileError(bitmap, error.reason());
        return std::nullopt;
    }
    const std::span<const uint8_t> bytes(s.BitmapBuffer.Data(), static_cast<std::size_t>(length));
    if (const std::string what = NotBitmapReason(bytes); !what.empty()) {
        FileError(bitmap, what);
        return std::nullopt;
    }
    if (TexArchive::PictureFormatOf(bytes) != TexArchive::PictureFormat::Bmp) {
        return bytes;
    }
    const std::optional<Imaging::PictureSize> size = Imaging::DecodedPictureSize(bytes);
    if (!size) {
        FileError(bitmap, "cannot be read as a picture");
        return std::nullopt;
    }
    if (size->width != 256 || size->height != 256) {
        FileError(bitmap, "the picture is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                              " pixels; a texture is 256 x 256");
        return std::nullopt;
    }
    return bytes;
}

// Takes the picture as the new texture and its palette, as the window's import does, and
// prints the decoder's warnings; a refused picture gets its reason (a BMP its header
// report first) and false.
bool TakeBitmapOrReport(TexGlobals::State& s, const ImportOptions& options, std::span<const uint8_t> bytes) {
    const TexArchive::TakenBitmap taken = TexArchive::TakeBitmap(s, bytes, s.PaletteCount, s.HighestTextureID,
                                                                 Platform::NameBytes(LocalPath(options.name)));
    // A PNG's or GIF's refusal is one reason in words; a BMP's shows its header first.
    if (!taken.accepted && taken.refusal.message != TexGlobals::Message::None) {
        FileError(LocalPath(options.bitmap), PictureMessageText(taken.refusal));
        return false;
    }
    if (!taken.accepted) {
        std::string report;
        for (const TexGlobals::MessageLine& line : taken.lines) {
            if (const std::string text = ImportReportText(line); !text.empty()) {
                report += text + '\n';
            }
        }
        WriteStderr(report);
        FileError(LocalPath(options.bitmap),
                  "cannot be imported: a texture takes an 8-bit bitmap of 256 x 256 "
                  "pixels without compression and with its own palette");
        return false;
    }
    for (const TexGlobals::MessageLine& warning : taken.warnings) {
        FileWarning(LocalPath(options.bitmap), PictureMessageText(warning));
    }
    return true;
}

// Writes the new texture's raw bitmap and tiles into the folder, made when missing, unless
// one of them would replace an input or a game file; prints the message and returns false
// when it does not.
bool WriteTextureFilesOrReport(TexGlobals::State& s, const ImportOptions& options,
                               const std::string& idText) {
    const Imaging::PictureFileFormat format = options.format;
    const std::filesystem::path folder = LocalPath(options.outDir);
    if (!OutputFolderReadyOrReport(folder, {LocalPath(options.archive), LocalPath(options.bitmap)},
                                   [&idText, format](const std::string& file) {
                                       return Imaging::IsExportFileName(file, {idText}, format);
                                   })) {
        return false;
    }
    const TexGlobals::PaletteRecord& palette = *s.NewPalette;
    try {
        Imaging::ExportTextureFiles(s, folder / idText, s.NewTexture->Pixels, palette.RawColours,
                                    palette.DisplayColours, options.format);
    } catch (const Platform::IoError& error) {
        FileError(std::filesystem::path(error.file()), error.reason());
        return false;
    }
    return true;
}

// The four lines, or the JSON object, that say what the import made.
void PrintImported(const ImportOptions& options, const std::string& idText, int64_t paletteId) {
    // The files as ExportTextureFiles names them: the raw bitmap, then the tiles.
    const std::vector<std::filesystem::path> files = Imaging::ExportFileNames(idText, options.format);
    if (options.json) {
        // The keys in the order of the plain lines.
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const std::filesystem::path& file : files) {
            names.push_back(Platform::DisplayText(file));
        }
        WriteStdout(JsonDocument(nlohmann::ordered_json{{"texture", idText},
                                                        {"name", JsonName(LocalPath(options.name))},
                                                        {"palette", paletteId},
                                                        {"folder", JsonName(LocalPath(options.outDir))},
                                                        {"files", names}}));
        return;
    }
    WriteStdout("texture " + idText + " " + ShownName(LocalPath(options.name)) + "\npalette " +
                std::to_string(paletteId) + "\nfolder " + ShownName(LocalPath(options.outDir)) + "\nfiles " +
                std::to_string(files.size()) + "\n");
}

} // namespace

int RunImport(const std::vector<std::string>& arguments) {
    ImportOptions options;
    if (const auto done = ParseImport(arguments, options)) {
        return *done;
    }
    // The window checks these when the texture is appended; nothing is read before.
    const TexGlobals::Message refusal =
        TexArchive::AppendRefusal(LocalPath(options.name).string(), LocalPath(options.owner).string());
    if (refusal != TexGlobals::Message::None) {
        return CommandError("import", AppendRefusalText(refusal));
    }
    if (const std::string problem = OutFolderProblem(LocalPath(options.outDir)); !problem.empty()) {
        return FileError(LocalPath(options.outDir), problem);
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, LocalPath(options.archive))) {
        return ExitFileError;
    }
    const auto bytes = ReadBitmapOrReport(*state, LocalPath(options.bitmap));
    if (!bytes) {
        return ExitFileError;
    }
    if (!TakeBitmapOrReport(*state, options, *bytes)) {
        return ExitFileError;
    }
    const std::string idText = TexArchive::TextureIdText(state->NewTexture->ID);
    if (!WriteTextureFilesOrReport(*state, options, idText)) {
        return ExitFileError;
    }
    PrintImported(options, idText, state->NewPalette->ID);
    return ExitOk;
}

} // namespace Cli
