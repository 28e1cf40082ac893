// quarnite-cli export ARCHIVE OUTDIR [--format bmp|png]
#include "cli_commands.h"
#include "cli_parser.h"
#include "messages.h"
#include "platform/terminal.h"

#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "platform/io_error.h"
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>

namespace Cli {

namespace {

// Loads the archive into one State, checks the output folder against the names to be written, then
// selects and exports the rows one after another and prints the total. The archive must be loaded
// before the folder is checked, because the names depend on the texture IDs of its rows. The rows
// share the State, where one step selects a texture and the next exports it, and a batch that is
// finished after the last row. Parsing can end the command early with its own exit code.
const std::string Usage = ("quarnite-cli export ARCHIVE OUTDIR [--format bmp|png]");

// ParseExport fills these by position, so their order matters: archive and outDir are both
// strings, and swapping them here would still compile.
struct ExportOptions {
    std::string archive;
    std::string outDir;
    Imaging::PictureFileFormat format = Imaging::PictureFileFormat::Bmp;
};

// An empty result means go on; a number is the exit code to end with, and options is then left
// unchanged.
std::optional<int> ParseExport(const std::vector<std::string>& arguments, ExportOptions& options) {
    CliParser line(Usage,
                   "Writes every texture of an archive as <ID>raw.bmp and the 36 tile bitmaps "
                   "<ID><label>.bmp into OUTDIR, as the window's export does; with --format png the same "
                   "pictures as <ID>raw.png (8-bit with the palette) and 36 24-bit <ID><label>.png.");
    const Option format("format", "bmp (default) or png.", "FORMAT", "bmp");
    line.AddOption(format);
    line.AddArgument({"ARCHIVE", "The texture archive to read."});
    line.AddArgument({"OUTDIR", "The folder for the bitmap files (created when missing)."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const auto picture = PictureFormatNamed(line.Value(format));
    if (!picture) {
        return line.UsageError("--format takes bmp or png, not '" + line.Value(format) + "'");
    }
    options = {line.Arguments()[0], line.Arguments()[1], *picture};
    return std::nullopt;
}

// Refuses a folder where a file the export writes is an input or a game file, then makes it.
bool OutFolderReady(const ExportOptions& options, const std::vector<TexArchive::TextureRow>& rows) {
    // Rows that repeat an ID add one entry. The predicate below holds this set by reference, so it
    // must not outlive it.
    std::unordered_set<std::string> ids;
    for (const TexArchive::TextureRow& row : rows) {
        ids.insert(row.idText);
    }
    const Imaging::PictureFileFormat format = options.format;
    return OutputFolderReadyOrReport(LocalPath(options.outDir), {LocalPath(options.archive)},
                                     [&ids, format](const std::string& name) {
                                         return Imaging::IsExportFileName(name, ids, format);
                                     });
}

// Writes every row's files into the folder; returns how many went out in grey. The files
// go in place a few textures at a time, with one sync for each batch.
std::size_t ExportRows(TexGlobals::State& s, const ExportOptions& options,
                       const std::vector<TexArchive::TextureRow>& rows) {
    const bool showProgress = Platform::StandardErrorIsTerminal();
    const std::filesystem::path folder = LocalPath(options.outDir);
    std::size_t grey = 0;
    Imaging::ExportBatch batch;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TexArchive::TextureRow& row = rows[i];
        if (showProgress) {
            WriteStderr("[" + std::to_string(i + 1) + "/" + std::to_string(rows.size()) + "] texture " +
                        row.idText + "\n");
        }
        // Selecting comes first because the export works on the current texture in s.
        Imaging::SelectArchiveRow(s, row.idText, std::to_string(row.palette));
        const Imaging::ExportOutcome outcome =
            Imaging::ExportCurrentTexture(s, folder, row.idText, batch, options.format);
        grey += outcome == Imaging::ExportOutcome::WrittenGrey ? 1 : 0;
        // A warning is reported against the archive and the loop goes on to the next row.
        if (const std::string warning = ExportOutcomeWarning(outcome, row.idText, row.palette);
            !warning.empty()) {
            FileWarning(LocalPath(options.archive), warning);
        }
    }
    // Completes what still waits in the batch after the last row; an IoError in the loop skips
    // this step and the count.
    batch.Finish();
    return grey;
}

} // namespace

int RunExport(const std::vector<std::string>& arguments) {
    ExportOptions options;
    if (const auto done = ParseExport(arguments, options)) {
        return *done;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    const auto rows = LoadArchiveOrReport(*state, LocalPath(options.archive));
    if (!rows || !OutFolderReady(options, *rows)) {
        return ExitFileError;
    }
    std::size_t grey = 0;
    try {
        grey = ExportRows(*state, options, *rows);
    } catch (const Platform::IoError& error) {
        // The error names its own file, since the failure may lie with one of many files.
        return FileError(std::filesystem::path(error.file()), error.reason());
    }
    const std::size_t total = rows->size();
    // 37 is one raw picture plus 36 tiles, so 3 rows report 111 files; the figure comes from the
    // row count, not from a tally kept while writing.
    WriteStdout("Exported " + std::to_string(total) + " textures (" + std::to_string(total * 37) +
                " files) to " + ShownName(LocalPath(options.outDir)) +
                (grey > 0 ? ", " + std::to_string(grey) + " of them in grey" : "") + "\n");
    return ExitOk;
}

} // namespace Cli
