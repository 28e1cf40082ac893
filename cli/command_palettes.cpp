// quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]
#include "cli_commands.h"

#include "imaging/palette_export.h"
#include "platform/io_error.h"
#include "texglobals/state.h"

#include <QCommandLineParser>

#include <filesystem>
#include <memory>
#include <set>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]");

struct PalettesOptions {
    QString archive;
    QString outDir;
    Imaging::PaletteFileFormat format = Imaging::PaletteFileFormat::Gpl;
};

std::variant<PalettesOptions, int> Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes every palette of ARCHIVE, in list order, into OUTDIR (made when missing) as palette-NN.gpl "
        "(NN the number, at least two digits; a second palette with the same number gets -2, a third -3), "
        "or .pal or .act with --format.");
    parser.addHelpOption();
    parser.addPositionalArgument("ARCHIVE", "The texture archive to read.");
    parser.addPositionalArgument("OUTDIR", "The folder for the palette files (created when missing).");
    const QCommandLineOption formatOption("format", "gpl (default), pal or act.", "FORMAT", "gpl");
    parser.addOption(formatOption);
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        return UsageError(positional.size() < 2 ? "missing ARCHIVE or OUTDIR" : "too many arguments", Usage);
    }
    const auto format = Imaging::PaletteFileFormatNamed(parser.value(formatOption).toStdString());
    if (!format) {
        return UsageError(
            QStringLiteral("--format takes gpl, pal or act, not '%1'").arg(parser.value(formatOption)),
            Usage);
    }
    return PalettesOptions{positional[0], positional[1], *format};
}

} // namespace

int RunPalettes(const QStringList& arguments) {
    const auto parsed = Parse(arguments);
    if (const int* code = std::get_if<int>(&parsed)) {
        return *code;
    }
    const PalettesOptions& options = std::get<PalettesOptions>(parsed);
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, options.archive)) {
        return ExitFileError;
    }
    const std::vector<std::string> names = Imaging::PaletteListFileNames(*state, options.format);
    const std::set<std::string> writes(names.begin(), names.end());
    if (FolderOutputRefused(options.outDir, {LocalPath(options.archive)},
                            [&writes](const std::string& name) { return writes.count(name) != 0; })) {
        return ExitFileError;
    }
    const std::filesystem::path folder = LocalPath(options.outDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return FileError(options.outDir, QString::fromStdString(ec.message()));
    }
    std::size_t written = 0;
    try {
        written = Imaging::ExportPalettes(*state, folder, options.format);
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
    }
    WriteStdout(QStringLiteral("Exported %1 palettes to %2\n")
                    .arg(QString::number(written), ShownName(options.outDir))
                    .toStdString());
    return ExitOk;
}

} // namespace Cli
