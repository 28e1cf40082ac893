// quarnite-cli palette-use ARCHIVE PALETTE PATH...
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"

#include "islandviews/island_files.h"
#include "islandviews/palette_use.h"
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace Cli {

namespace {

// Lists the islands that reach a given palette through their textures. RunPaletteUse loads the
// archive, makes sure it can answer the question, scans the given paths for island files and hands
// those files, with the archive's TexturePaletteTable, to FindPaletteUse. The result names islands
// by index into the scan's file list, so that list has to stay alive and in the same order until
// the output is built. Names the scan refuses do not stop the run as long as some file was found,
// but they still turn the exit code into ExitFileError.
const std::string Usage = ("quarnite-cli palette-use ARCHIVE PALETTE PATH... [--json]");

struct PaletteUseOptions {
    std::string archive;
    int palette = 0;
    std::vector<std::string> paths;
    bool json = false;
};

std::optional<int> ParsePaletteUse(const std::vector<std::string>& arguments, PaletteUseOptions& options) {
    CliParser line(Usage,
                   "Lists the island files that use palette PALETTE through the textures of ARCHIVE: one "
                   "path per line in the order of the window's island list, then the number of islands. "
                   "ARCHIVE must hold PALETTE and at least 30 palettes. Each PATH is an island file or a "
                   "folder searched at any depth for *.scp files.");
    const Option json(
        "json",
        "Print {\"palette\": P, \"islands\": [file, ...]} instead: the islands as the paths they were "
        "found under, in the same order.");
    line.AddOption(json);
    line.AddArgument({"ARCHIVE", "The texture archive that gives each texture's palette."});
    line.AddArgument({"PALETTE", "The palette number (1 to 65535)."});
    line.AddRepeatedArgument({"PATH", "Island files or folders.", "PATH..."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    const std::vector<std::string>& given = line.Arguments();
    const std::optional<int> palette = NumberArgument(given[1]);
    // Both ends are included: 1 and 65535 pass, while 0 and 65536 are usage errors.
    if (!palette || *palette < 1 || *palette > 0xFFFF) {
        return line.UsageError("PALETTE must be a number from 1 to 65535, not '" + given[1] + "'");
    }
    // Everything from the third argument on is a path: for "A 7 x y" the palette is 7 and the
    // paths are x and y.
    options = {given[0], *palette, {given.begin() + 2, given.end()}, line.IsSet(json)};
    return std::nullopt;
}

// The window refuses palette statistics on an archive with fewer palettes than this.
constexpr int MinimumPalettes = 30;

// Only exactly one takes the singular, so an empty archive reads "0 palettes".
std::string PaletteCountText(int64_t count) {
    return count == 1 ? "1 palette" : std::to_string(count) + " palettes";
}

// The window's rules for palette statistics: enough palettes, and the one asked for.
bool PaletteHeldOrReport(const TexGlobals::State& s, const PaletteUseOptions& options) {
    // Exactly 30 palettes are enough and 29 are not. The size is tested first, so an archive that
    // is too small is reported as such even when it lacks the wanted palette too.
    if (s.PaletteCount < MinimumPalettes) {
        // The code FileError returns is dropped here; the caller turns false into ExitFileError
        // itself.
        FileError(LocalPath(options.archive), "holds " + PaletteCountText(s.PaletteCount) +
                                                  "; the palette statistics need at least " +
                                                  std::to_string(MinimumPalettes));
        return false;
    }
    // A palette the archive lacks would find no island, which says nothing about the islands.
    const bool held = std::any_of(s.PaletteList.begin(), s.PaletteList.end(),
                                  [&options](const auto& record) { return record->ID == options.palette; });
    if (!held) {
        FileError(LocalPath(options.archive), "has no palette " + std::to_string(options.palette) +
                                                  "; it holds " + PaletteCountText(s.PaletteCount));
    }
    return held;
}

} // namespace

int RunPaletteUse(const std::vector<std::string>& arguments) {
    PaletteUseOptions options;
    if (const auto done = ParsePaletteUse(arguments, options)) {
        return *done;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    // The order matters: the palette check reads what the load put into state, and || skips it
    // when the load has failed.
    if (!LoadArchiveOrReport(*state, LocalPath(options.archive)) || !PaletteHeldOrReport(*state, options)) {
        return ExitFileError;
    }
    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(options.paths);
    // A scan that is empty without problems is not an error and goes on to the search.
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    const IslandViews::PaletteUseResult result =
        IslandViews::FindPaletteUse(scan.files, options.palette, state->TexturePaletteTable);
    // Tested before any output, so a failed search prints no partial list.
    if (result.outcome.failure) {
        return FileError(std::filesystem::path(result.outcome.failure->file), result.outcome.failure->reason);
    }
    if (options.json) {
        nlohmann::json files = nlohmann::json::array();
        for (std::size_t index : result.islands) {
            files.push_back(JsonName(scan.files[index]));
        }
        WriteStdout(JsonDocument(nlohmann::json{{"palette", options.palette}, {"islands", files}}));
        // The islands that could be read are printed in full; the exit code alone tells a script
        // that some names were refused.
        return scan.problems.empty() ? ExitOk : ExitFileError;
    }
    std::string out;
    for (std::size_t index : result.islands) {
        out += ShownName(scan.files[index]) + '\n';
    }
    out += std::to_string(result.islands.size()) + " islands\n";
    WriteStdout(out);
    return scan.problems.empty() ? ExitOk : ExitFileError;
}

} // namespace Cli
