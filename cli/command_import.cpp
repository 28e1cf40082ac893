// quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME] [--json]
#include "cli_commands.h"

#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "imaging/tile_cuts.h"
#include "texarchive/archive_reader.h"
#include "texarchive/bitmap_import.h"
#include "texarchive/texture_append.h"
#include "texglobals/file_buffers.h"
#include "platform/io_error.h"
#include "platform/program_folders.h"
#include "texglobals/state.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>


namespace Cli {

namespace {

const QString Usage = QStringLiteral(
    "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME] [--json]");

// The header report in the CLI's own words, by the line the import check gives each.
QString HeaderLineText(const TexArchive::ReportLine& line) {
    const QString value = QString::fromStdString(line.text);
    switch (line.mainString) {
    case 204:
        return QStringLiteral("Signature: BM");
    case 205:
        return QStringLiteral("Signature: not BM");
    case 206:
        return "Pixel data offset (low half): " + value;
    case 207:
        return "Info header size: " + value;
    case 208:
        return "Width, height: " + value;
    case 209:
        return "Bits per pixel: " + value;
    case 210:
        return "Compression: " + value;
    case -1:
        return value;
    default:
        // The refusal's closing sentences; the error line says the same.
        return {};
    }
}

// text as a JSON string, quotes and escapes included.
QString JsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// What a file that is not a BMP is, from its first bytes; empty for a BMP.
QString NotBitmapReason(std::span<const uint8_t> bytes) {
    const auto startsWith = [&bytes](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin(),
                          [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    };
    if (startsWith("BM")) {
        return {};
    }
    if (startsWith("\x89PNG")) {
        return QStringLiteral("a PNG picture, not a BMP file");
    }
    if (startsWith("GIF8")) {
        return QStringLiteral("a GIF picture, not a BMP file");
    }
    if (startsWith("\xFF\xD8\xFF")) {
        return QStringLiteral("a JPEG picture, not a BMP file");
    }
    return QStringLiteral("not a BMP file");
}

// Why the files could not go into the folder, checked before anything is read: it must
// be a folder, or a name whose nearest existing parent is a folder that can be written.
QString OutFolderProblem(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path existing = folder.empty() ? fs::path(".") : folder;
    for (;;) {
        const fs::file_status status = fs::status(existing, ec);
        if (status.type() != fs::file_type::not_found) {
            if (ec) {
                return QString::fromStdString(ec.message());
            }
            if (status.type() != fs::file_type::directory) {
                return existing == folder ? QStringLiteral("not a folder")
                                          : QStringLiteral("cannot be made a folder: %1 is not a folder")
                                                .arg(ShownName(existing));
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
        const QString reason = QString::fromLocal8Bit(denied.message().c_str());
        return existing == folder
                   ? reason
                   : QStringLiteral("cannot be made a folder: %1: %2").arg(ShownName(existing), reason);
    }
    return {};
}

} // namespace

int RunImport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Checks BITMAP as the window's import does and takes it as a new texture with its own palette, "
        "with the IDs the window proposes after loading ARCHIVE (palette count + 1, highest texture ID + "
        "1). Writes the new texture's <ID>raw.bmp and its 36 tile bitmaps into DIR (made when missing), then "
        "prints four "
        "lines: \"texture <ID> <name>\", \"palette <number>\", \"folder <DIR>\" and \"files <count>\". A "
        "refused bitmap writes nothing; its header report and the reason go to stderr.");
    parser.addHelpOption();
    parser.addPositionalArgument("BITMAP",
                                 "The bitmap to import: 8 bits per pixel, 256 x 256, its own palette.");
    const QCommandLineOption archiveOption("archive", "The texture archive the new texture joins (required).",
                                           "ARCHIVE");
    const QCommandLineOption outOption("out", "The folder for the bitmap files (required).", "DIR");
    const QCommandLineOption ownerOption("owner", "Who made the texture, 2 characters or more (required).",
                                         "OWNER");
    const QCommandLineOption nameOption("name", "The texture's name (default: the bitmap's file name).",
                                        "NAME");
    const QCommandLineOption jsonOption(
        "json", "Print {\"texture\": ID, \"name\": ..., \"palette\": P, \"folder\": DIR, \"files\": [...]} "
                "instead.");
    parser.addOptions({archiveOption, outOption, ownerOption, nameOption, jsonOption});
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "missing BITMAP" : "too many arguments", Usage);
    }
    // A texture is appended with its owner, as in the window, so --owner is as required
    // as the archive and the folder.
    QStringList missing;
    for (const QCommandLineOption* option : {&archiveOption, &outOption, &ownerOption}) {
        if (!parser.isSet(*option)) {
            missing.append("--" + option->names().constFirst());
        }
    }
    if (!missing.isEmpty()) {
        return UsageError("missing " + missing.join(", "), Usage);
    }
    const QString bitmap = positional[0];
    const QString archive = parser.value(archiveOption);
    const QString outDir = parser.value(outOption);
    const QString name = parser.isSet(nameOption)
                             ? parser.value(nameOption)
                             : IslandViews::ArgumentText(LocalPath(bitmap).filename().c_str());
    const QString owner = parser.value(ownerOption);

    // The window checks these when the texture is appended; nothing is read before.
    switch (TexArchive::AppendRefusalLine(LocalPath(name).native(), LocalPath(owner).native())) {
    case 0:
        break;
    case 201:
        return CommandError("import", "the texture name needs at least 2 characters");
    default:
        return CommandError("import", "the owner needs at least 2 characters");
    }
    const std::filesystem::path folder = LocalPath(outDir);
    if (const QString problem = OutFolderProblem(folder); !problem.isEmpty()) {
        return FileError(folder, problem);
    }

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, archive)) {
        return ExitFileError;
    }

    int32_t length = 0;
    try {
        length = TexGlobals::LoadWholeFile(*state, TexGlobals::BitmapSlot, LocalPath(bitmap));
    } catch (const Platform::IoError& error) {
        return FileError(bitmap, QString::fromStdString(error.reason()));
    }
    const std::span<const uint8_t> bytes(state->BitmapBuffer.Data(), static_cast<std::size_t>(length));
    if (const QString what = NotBitmapReason(bytes); !what.isEmpty()) {
        return FileError(bitmap, what);
    }
    // The window's size check goes through the picture loader before the header check.
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    if (picture.isNull()) {
        return FileError(bitmap, "cannot be read as a picture");
    }
    if (picture.width() != 256 || picture.height() != 256) {
        return FileError(bitmap, QStringLiteral("the picture is %1 x %2 pixels; a texture is 256 x 256")
                                     .arg(picture.width())
                                     .arg(picture.height()));
    }

    const TexArchive::TakenBitmap taken = TexArchive::TakeBitmap(
        *state, bytes, state->PaletteCount, state->HighestTextureID, LocalPath(name).native());
    if (!taken.accepted) {
        QString report;
        for (const TexArchive::ReportLine& line : taken.lines) {
            if (const QString text = HeaderLineText(line); !text.isEmpty()) {
                report += text + QLatin1Char('\n');
            }
        }
        WriteStderr(report);
        return FileError(bitmap, "cannot be imported: a texture takes an 8-bit bitmap of 256 x 256 pixels "
                                 "without compression and with its own palette");
    }

    const std::string idText = TexArchive::TextureIdText(state->NewTexture->ID);
    if (FolderOutputRefused(
            outDir, {LocalPath(archive), LocalPath(bitmap)},
            [&idText](const std::string& file) { return Imaging::IsExportFileName(file, {idText}); })) {
        return ExitFileError;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return FileError(folder, QString::fromStdString(ec.message()));
    }
    const TexGlobals::TextureRecord& texture = *state->NewTexture;
    const TexGlobals::PaletteRecord& palette = *state->NewPalette;
    try {
        Imaging::ExportTextureFiles(*state, Imaging::JoinPath(folder, idText), texture.Pixels,
                                    palette.RawColours, palette.DisplayColours);
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
    }

    // The files as ExportTextureFiles names them: the raw bitmap, then the tiles.
    QStringList files{QString::fromStdString(idText + "raw.bmp")};
    for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
        files.append(QString::fromStdString(idText + cut.label + ".bmp"));
    }
    const QString id = QString::fromStdString(idText);
    if (parser.isSet(jsonOption)) {
        // Written by hand to keep the keys in the order of the plain lines.
        QStringList quoted;
        for (const QString& file : files) {
            quoted.append(JsonString(file));
        }
        WriteStdout(QStringLiteral("{\n    \"texture\": %1,\n    \"name\": %2,\n    \"palette\": %3,\n"
                                   "    \"folder\": %4,\n    \"files\": [\n        %5\n    ]\n}\n")
                        .arg(JsonString(id), JsonString(IslandViews::ShownText(name)),
                             QString::number(palette.ID), JsonString(IslandViews::ShownText(outDir)),
                             quoted.join(",\n        "))
                        .toStdString());
        return ExitOk;
    }
    WriteStdout(QStringLiteral("texture %1 %2\npalette %3\nfolder %4\nfiles %5\n")
                    .arg(id, ShownName(name), QString::number(palette.ID), ShownName(outDir),
                         QString::number(files.size()))
                    .toStdString());
    return ExitOk;
}

} // namespace Cli
