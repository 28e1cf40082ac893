// quarnite-cli export ARCHIVE OUTDIR
#include "cli_commands.h"
#include "platform/terminal.h"

#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "texarchive/archive_reader.h"
#include "platform/io_error.h"
#include "texglobals/state.h"

#include <QCommandLineParser>

#include <filesystem>
#include <memory>
#include <unordered_set>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli export ARCHIVE OUTDIR");

} // namespace

int RunExport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes every texture of an archive as <ID>raw.bmp and the 36 tile bitmaps "
        "<ID><label>.bmp into OUTDIR, as the window's export does.");
    parser.addHelpOption();
    parser.addPositionalArgument("ARCHIVE", "The texture archive to read.");
    parser.addPositionalArgument("OUTDIR", "The folder for the bitmap files (created when missing).");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        return UsageError(positional.size() < 2 ? "missing ARCHIVE or OUTDIR" : "too many arguments", Usage);
    }
    const QString archive = positional[0];
    const QString outDir = positional[1];

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    const auto loaded = LoadArchiveOrReport(*state, archive);
    if (!loaded) {
        return ExitFileError;
    }
    const std::vector<TexArchive::TextureRow>& rows = *loaded;

    std::unordered_set<std::string> ids;
    for (const TexArchive::TextureRow& row : rows) {
        ids.insert(row.idText);
    }
    if (FolderOutputRefused(outDir, {LocalPath(archive)}, [&ids](const std::string& name) {
            return Imaging::IsExportFileName(name, ids);
        })) {
        return ExitFileError;
    }
    const std::string folder = LocalPath(outDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return FileError(outDir, QString::fromStdString(ec.message()));
    }

    const bool showProgress = Platform::StandardErrorIsTerminal();
    const auto total = rows.size();
    std::size_t grey = 0;
    // The files go in place a few textures at a time, with one sync for each batch.
    try {
        Imaging::ExportBatch batch;
        for (std::size_t i = 0; i < total; ++i) {
            const TexArchive::TextureRow& row = rows[i];
            const QString idText = QString::fromStdString(row.idText);
            if (showProgress) {
                WriteStderr(QStringLiteral("[%1/%2] texture %3\n").arg(i + 1).arg(total).arg(idText));
            }
            Imaging::SelectArchiveRow(*state, row.idText, std::to_string(row.palette));
            switch (Imaging::ExportCurrentTexture(*state, folder, row.idText, batch)) {
            case Imaging::ExportOutcome::Written:
                break;
            case Imaging::ExportOutcome::WrittenGrey:
                ++grey;
                FileWarning(archive, QStringLiteral("texture %1: palette %2 is missing; its files were "
                                                    "written with a grey palette")
                                         .arg(idText)
                                         .arg(row.palette));
                break;
            case Imaging::ExportOutcome::NoTexture:
                // Every row comes from the registry just read, so this cannot happen; say so if it does.
                FileWarning(archive,
                            QStringLiteral("texture %1 not found; nothing written for it").arg(idText));
                break;
            }
        }
        batch.Finish();
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
    }
    // One pass over the pattern, so a "%1" in the folder's name stays as it is.
    WriteStdout(QStringLiteral("Exported %1 textures (%2 files) to %3%4\n")
                    .arg(QString::number(total), QString::number(total * 37), ShownName(outDir),
                         grey > 0 ? QStringLiteral(", %1 of them in grey").arg(grey) : QString())
                    .toStdString());
    return ExitOk;
}

} // namespace Cli
