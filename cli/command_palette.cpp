// quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE
#include "cli_commands.h"
#include "cli_parser.h"

#include "imaging/palette_export.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE");

struct PaletteOptions {
    QString archive;
    int id = 0;
    Imaging::PaletteFileFormat format = Imaging::PaletteFileFormat::Gpl;
    QString output;
};

std::optional<int> ParsePalette(const QStringList& arguments, PaletteOptions& options) {
    CliParser line(Usage, "Writes palette N of ARCHIVE (the first palette with that number, as the window "
                          "finds it) as a palette file for paint programs: GIMP .gpl (the default), JASC "
                          ".pal or Adobe .act.");
    line.AddArgument({"ARCHIVE", "The texture archive to read."});
    line.AddArgument({"N", "The palette's number, in decimal."});
    const QCommandLineOption format("format", "gpl (default), pal or act.", "FORMAT", "gpl");
    const QCommandLineOption output(QStringList{"o", "output"}, "The file to write ('-' for stdout).",
                                    "FILE");
    line.AddOption(format);
    line.AddRequiredOption(output);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const QStringList given = line.Arguments();
    bool number = false;
    const int id = given[1].toInt(&number, 10);
    if (!number || id < 0) {
        return line.UsageError(QStringLiteral("N must be a palette number, not '%1'").arg(given[1]));
    }
    const auto fileFormat = Imaging::PaletteFileFormatNamed(line.Value(format).toStdString());
    if (!fileFormat) {
        return line.UsageError(
            QStringLiteral("--format takes gpl, pal or act, not '%1'").arg(line.Value(format)));
    }
    options = {given[0], id, *fileFormat, line.Value(output)};
    return std::nullopt;
}

} // namespace

int RunPalette(const QStringList& arguments) {
    PaletteOptions options;
    if (const auto done = ParsePalette(arguments, options)) {
        return *done;
    }
    if (OutputRefused(options.output, {LocalPath(options.archive)})) {
        return ExitFileError;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, options.archive)) {
        return ExitFileError;
    }
    TexGlobals::FindPalette(*state, options.id);
    if (state->CurColorPtr == nullptr) {
        return FileError(options.archive, QStringLiteral("holds no palette %1").arg(options.id));
    }
    try {
        Imaging::WritePaletteFile(*state->CurColorPtr, options.format, LocalPath(options.output));
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
    }
    const QString wrote = QStringLiteral("Wrote palette %1 to %2\n")
                              .arg(QString::number(options.id), ShownName(options.output));
    // A palette written to standard output keeps it for the palette alone.
    if (Platform::DescriptorOfName(LocalPath(options.output)) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote.toStdString());
    }
    return ExitOk;
}

} // namespace Cli
