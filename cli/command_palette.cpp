// quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE
#include "cli_commands.h"

#include "imaging/palette_export.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"

#include <QCommandLineParser>

#include <memory>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE");

struct PaletteOptions {
    QString archive;
    int id = 0;
    Imaging::PaletteFileFormat format = Imaging::PaletteFileFormat::Gpl;
    QString output;
};

// The options, or the exit code of a usage error or of the help.
std::variant<PaletteOptions, int> Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes palette N of ARCHIVE (the first palette with that number, as the window finds it) as a "
        "palette file for paint programs: GIMP .gpl (the default), JASC .pal or Adobe .act.");
    parser.addHelpOption();
    parser.addPositionalArgument("ARCHIVE", "The texture archive to read.");
    parser.addPositionalArgument("N", "The palette's number, in decimal.");
    const QCommandLineOption formatOption("format", "gpl (default), pal or act.", "FORMAT", "gpl");
    const QCommandLineOption outputOption(QStringList{"o", "output"}, "The file to write ('-' for stdout).",
                                          "FILE");
    parser.addOptions({formatOption, outputOption});
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        return UsageError(positional.size() < 2 ? "missing ARCHIVE or N" : "too many arguments", Usage);
    }
    PaletteOptions options;
    options.archive = positional[0];
    bool number = false;
    options.id = positional[1].toInt(&number, 10);
    if (!number || options.id < 0) {
        return UsageError(QStringLiteral("N must be a palette number, not '%1'").arg(positional[1]), Usage);
    }
    const auto format = Imaging::PaletteFileFormatNamed(parser.value(formatOption).toStdString());
    if (!format) {
        return UsageError(
            QStringLiteral("--format takes gpl, pal or act, not '%1'").arg(parser.value(formatOption)),
            Usage);
    }
    options.format = *format;
    if (!parser.isSet(outputOption)) {
        return UsageError("missing -o FILE", Usage);
    }
    options.output = parser.value(outputOption);
    return options;
}

} // namespace

int RunPalette(const QStringList& arguments) {
    const auto parsed = Parse(arguments);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const PaletteOptions& options = std::get<PaletteOptions>(parsed);
    if (OutputRefused(options.output, {LocalPath(options.archive)})) {
        return ExitFileError;
    }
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
    const QString wrote =
        QStringLiteral("Wrote palette %1 to %2\n").arg(options.id).arg(ShownName(options.output));
    // A palette written to standard output keeps it for the palette alone.
    if (Platform::DescriptorOfName(LocalPath(options.output)) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote.toStdString());
    }
    return ExitOk;
}

} // namespace Cli
