// quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]
#include "cli_commands.h"
#include "cli_parser.h"

#include "imaging/palette_export.h"
#include "platform/io_error.h"
#include "texglobals/state.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Cli {

namespace {

// Exports all palettes of a texture archive into one folder. RunPalettes loads the archive first,
// because the names of the files to be written follow from the loaded palette list; OutFolderReady
// needs these names to judge the folder, and only then does ExportPalettes write into it. The same
// State and format go to both the name list and the export, which keeps the check in step with
// what is written.
const std::string Usage = ("quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]");

struct PalettesOptions {
    std::string archive;
    std::string outDir;
    Imaging::PaletteFileFormat format = Imaging::PaletteFileFormat::Gpl;
};

std::optional<int> ParsePalettes(const std::vector<std::string>& arguments, PalettesOptions& options) {
    CliParser line(Usage,
                   "Writes every palette of ARCHIVE, in list order, into OUTDIR (made when missing) as "
                   "palette-NN.gpl (NN the number, at least two digits; a second palette with the same "
                   "number gets -2, a third -3), or .pal or .act with --format.");
    line.AddArgument({"ARCHIVE", "The texture archive to read."});
    line.AddArgument({"OUTDIR", "The folder for the palette files (created when missing)."});
    const Option format("format", "gpl (default), pal or act.", "FORMAT", "gpl");
    line.AddOption(format);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const auto fileFormat = Imaging::PaletteFileFormatNamed(line.Value(format));
    if (!fileFormat) {
        return line.UsageError("--format takes gpl, pal or act, not '" + line.Value(format) + "'");
    }
    // The values follow the field order of PalettesOptions; the two strings would swap silently if
    // the fields were reordered.
    options = {line.Arguments()[0], line.Arguments()[1], *fileFormat};
    return std::nullopt;
}

// Refuses a folder where a file the command writes is the archive or a game file, then
// makes it; prints the message and returns false when it cannot be used.
bool OutFolderReady(const TexGlobals::State& s, const PalettesOptions& options) {
    // Collected up front as a set, so the check below can ask about a name without building the
    // list again.
    std::set<std::string> writes;
    for (const std::filesystem::path& name : Imaging::PaletteListFileNames(s, options.format)) {
        writes.insert(name.string());
    }
    // The lambda answers true only for names this export writes, so other files in the folder do
    // not count as targets. It holds writes by reference and must not be kept beyond this call.
    return OutputFolderReadyOrReport(LocalPath(options.outDir), {LocalPath(options.archive)},
                                     [&writes](const std::string& name) { return writes.count(name) != 0; });
}

} // namespace

int RunPalettes(const std::vector<std::string>& arguments) {
    PalettesOptions options;
    if (const auto done = ParsePalettes(arguments, options)) {
        return *done;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    // The folder check must come second: before a successful load there is no palette list to take
    // names from.
    if (!LoadArchiveOrReport(*state, LocalPath(options.archive)) || !OutFolderReady(*state, options)) {
        return ExitFileError;
    }
    // Declared outside the try block because the result line after it needs the count.
    std::size_t written = 0;
    try {
        written = Imaging::ExportPalettes(*state, LocalPath(options.outDir), options.format);
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), error.reason());
    }
    WriteStdout("Exported " + std::to_string(written) + " palettes to " +
                ShownName(LocalPath(options.outDir)) + "\n");
    return ExitOk;
}

} // namespace Cli
