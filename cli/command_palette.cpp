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

// Looks up one palette by its number in a texture archive and writes it as a palette file.
// RunPalette fills a PaletteOptions from the command line, checks the output name against the
// archive, loads the archive into a State on the heap and lets FindPalette leave its find in that
// State, from where the writer takes the colours. Each step that fails ends the command with its
// own exit code, so the write starts only once the archive is loaded and the palette found.
const std::string Usage = ("quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE");

struct PaletteOptions {
    std::string archive;
    int id = 0;
    Imaging::PaletteFileFormat format = Imaging::PaletteFileFormat::Gpl;
    std::string output;
};

// Returns an exit code when the command ends here and nothing when it goes on; options is assigned
// only after every check has passed.
std::optional<int> ParsePalette(const std::vector<std::string>& arguments, PaletteOptions& options) {
    CliParser line(Usage, "Writes palette N of ARCHIVE (the first palette with that number, as the window "
                          "finds it) as a palette file for paint programs: GIMP .gpl (the default), JASC "
                          ".pal or Adobe .act.");
    line.AddArgument({"ARCHIVE", "The texture archive to read."});
    line.AddArgument({"N", "The palette's number, in decimal."});
    const Option format("format", "gpl (default), pal or act.", "FORMAT", "gpl");
    const Option output(std::vector<std::string>{"o", "output"}, "The file to write ('-' for stdout).",
                        "FILE");
    line.AddOption(format);
    line.AddRequiredOption(output);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const std::vector<std::string>& given = line.Arguments();
    const std::optional<int> id = NumberArgument(given[1]);
    // Zero passes and is left to the lookup, so an archive without a palette 0 gives a file error,
    // not a usage error.
    if (!id || *id < 0) {
        return line.UsageError("N must be a palette number, not '" + given[1] + "'");
    }
    const auto fileFormat = Imaging::PaletteFileFormatNamed(line.Value(format));
    if (!fileFormat) {
        return line.UsageError("--format takes gpl, pal or act, not '" + line.Value(format) + "'");
    }
    options = {given[0], *id, *fileFormat, line.Value(output)};
    return std::nullopt;
}

} // namespace

int RunPalette(const std::vector<std::string>& arguments) {
    PaletteOptions options;
    if (const auto done = ParsePalette(arguments, options)) {
        return *done;
    }
    // Checked before the load, so a refused output name costs no reading of the archive.
    if (OutputRefused(LocalPath(options.output), {LocalPath(options.archive)})) {
        return ExitFileError;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, LocalPath(options.archive))) {
        return ExitFileError;
    }
    TexGlobals::FindPalette(*state, options.id);
    // The search reports through CurColorPtr, not a return value; this test must stay ahead of the
    // dereference below.
    if (state->CurColorPtr == nullptr) {
        return FileError(LocalPath(options.archive), "holds no palette " + std::to_string(options.id));
    }
    try {
        Imaging::WritePaletteFile(*state->CurColorPtr, options.format, LocalPath(options.output));
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), error.reason());
    }
    const std::string wrote =
        "Wrote palette " + std::to_string(options.id) + " to " + ShownName(LocalPath(options.output)) + "\n";
    // A palette written to standard output keeps it for the palette alone.
    if (Platform::DescriptorOfName(LocalPath(options.output)) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote);
    }
    return ExitOk;
}

} // namespace Cli
