// quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME]
#include "cli_commands.h"

#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "texarchive/archive_reader.h"
#include "texarchive/bitmap_import.h"
#include "texarchive/texture_append.h"
#include "texglobals/file_buffers.h"
#include "texglobals/io_error.h"
#include "texglobals/state.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <filesystem>
#include <memory>
#include <span>

namespace Cli {

namespace {

const QString Usage =
    QStringLiteral("quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME]");

} // namespace

int RunImport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Checks BITMAP as the window's import does and takes it as a new "
                                     "texture with its own palette, with the "
                                     "IDs the window proposes after loading ARCHIVE (palette count + 1, "
                                     "highest texture ID + 1). Prints the "
                                     "import report; writes the new texture's <ID>raw.bmp and its 36 tile "
                                     "bitmaps into DIR. A refused bitmap "
                                     "writes nothing and its report goes to stderr.");
    parser.addHelpOption();
    parser.addPositionalArgument("BITMAP",
                                 "The bitmap to import: 8 bits per pixel, 256 x 256, its own palette.");
    const QCommandLineOption archiveOption("archive", "The texture archive the new texture joins.",
                                           "ARCHIVE");
    const QCommandLineOption outOption("out", "The folder for the bitmap files (created when missing).",
                                       "DIR");
    const QCommandLineOption nameOption("name", "The texture's name (default: the bitmap's file name).",
                                        "NAME");
    const QCommandLineOption ownerOption("owner", "Who made the texture (2 characters or more; required).",
                                         "OWNER");
    parser.addOptions({archiveOption, outOption, nameOption, ownerOption});
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, "quarnite-cli import");
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "import: missing BITMAP" : "import: too many arguments",
                          Usage);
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
        return UsageError("import: missing " + missing.join(", "), Usage);
    }
    const QString bitmap = positional[0];
    const QString archive = parser.value(archiveOption);
    const QString outDir = parser.value(outOption);
    const QString name = parser.isSet(nameOption) ? parser.value(nameOption) : QFileInfo(bitmap).fileName();
    const QString owner = parser.value(ownerOption);

    const QStringList mainStrings = MainStringsBesideProgram();
    if (mainStrings.isEmpty()) {
        return FileError(MainStringsFile(), "cannot be read; it belongs beside the program");
    }
    // The window checks these when the texture is appended; nothing is read before.
    if (const int refusal = TexArchive::AppendRefusalLine(name.toStdString(), owner.toStdString());
        refusal != 0) {
        WriteStderr(mainStrings.value(refusal) + QLatin1Char('\n'));
        return ExitFileError;
    }

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, archive)) {
        return ExitFileError;
    }
    WarnIfNothingFound(archive, *state);

    int32_t length = 0;
    try {
        length = TexGlobals::LoadWholeFile(*state, TexGlobals::BitmapSlot, LocalPath(bitmap));
    } catch (const TexGlobals::IoError& error) {
        return FileError(bitmap, QString::fromStdString(error.reason()));
    }
    const std::span<const uint8_t> bytes(state->BitmapBuffer.Data(), static_cast<std::size_t>(length));
    // The window's size check goes through the picture loader before the header check.
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    if (picture.isNull()) {
        return FileError(bitmap, "cannot be read as a picture");
    }
    if (picture.width() != 256 || picture.height() != 256) {
        WriteStderr(mainStrings.value(220) + QLatin1Char('\n'));
        return ExitFileError;
    }

    const TexArchive::TakenBitmap taken = TexArchive::TakeBitmap(*state, bytes, state->PaletteCount,
                                                                 state->HighestTextureID, name.toStdString());
    QString report;
    for (const TexArchive::ReportLine& line : taken.lines) {
        report += ReportText(mainStrings, line) + QLatin1Char('\n');
    }
    if (!taken.accepted) {
        WriteStderr(report);
        return ExitFileError;
    }
    for (const int line : TexArchive::TakenBitmapLines) {
        report += mainStrings.value(line) + QLatin1Char('\n');
    }
    WriteStdout(report.toStdString());

    const std::string idText = TexArchive::TextureIdText(state->NewTexture->ID);
    if (FolderOutputRefused(
            outDir, {LocalPath(archive), LocalPath(bitmap)},
            [&idText](const std::string& file) { return Imaging::IsExportFileName(file, {idText}); })) {
        return ExitFileError;
    }
    const std::string folder = LocalPath(outDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return FileError(outDir, QString::fromStdString(ec.message()));
    }
    const TexGlobals::TextureRecord& texture = *state->NewTexture;
    const TexGlobals::PaletteRecord& palette = *state->NewPalette;
    try {
        Imaging::ExportTextureFiles(*state, Imaging::JoinPath(folder, TexArchive::TextureIdText(texture.ID)),
                                    texture.Pixels, palette.RawColours, palette.DisplayColours);
    } catch (const TexGlobals::IoError& error) {
        return FileError(QFile::decodeName(QByteArray::fromStdString(error.file())),
                         QString::fromStdString(error.reason()));
    }
    return ExitOk;
}

} // namespace Cli
