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

const QString Usage = QStringLiteral("quarnite-cli palette-use ARCHIVE PALETTE PATH... [--json]");

struct PaletteUseOptions {
    QString archive;
    int palette = 0;
    QStringList paths;
    bool json = false;
};

std::optional<int> ParsePaletteUse(const QStringList& arguments, PaletteUseOptions& options) {
    CliParser line(Usage,
                   "Lists the island files that use palette PALETTE through the textures of ARCHIVE: one "
                   "path per line in the order of the window's island list, then the number of islands. "
                   "ARCHIVE must hold PALETTE and at least 30 palettes. Each PATH is an island file or a "
                   "folder searched at any depth for *.scp files.");
    const QCommandLineOption json(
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
    QStringList given = line.Arguments();
    bool ok = false;
    const int palette = given[1].toInt(&ok);
    if (!ok || palette < 1 || palette > 0xFFFF) {
        return line.UsageError(
            QStringLiteral("PALETTE must be a number from 1 to 65535, not '%1'").arg(given[1]));
    }
    options = {given.takeFirst(), palette, given.mid(1), line.IsSet(json)};
    return std::nullopt;
}

// The window refuses palette statistics on an archive with fewer palettes than this.
constexpr int MinimumPalettes = 30;

QString PaletteCountText(int64_t count) {
    return count == 1 ? QStringLiteral("1 palette") : QStringLiteral("%1 palettes").arg(count);
}

// The window's rules for palette statistics: enough palettes, and the one asked for.
bool PaletteHeldOrReport(const TexGlobals::State& s, const PaletteUseOptions& options) {
    if (s.PaletteCount < MinimumPalettes) {
        FileError(options.archive, QStringLiteral("holds %1; the palette statistics need at least %2")
                                       .arg(PaletteCountText(s.PaletteCount))
                                       .arg(MinimumPalettes));
        return false;
    }
    // A palette the archive lacks would find no island, which says nothing about the islands.
    const bool held = std::any_of(s.PaletteList.begin(), s.PaletteList.end(),
                                  [&options](const auto& record) { return record->ID == options.palette; });
    if (!held) {
        FileError(options.archive, QStringLiteral("has no palette %1; it holds %2")
                                       .arg(options.palette)
                                       .arg(PaletteCountText(s.PaletteCount)));
    }
    return held;
}

} // namespace

int RunPaletteUse(const QStringList& arguments) {
    PaletteUseOptions options;
    if (const auto done = ParsePaletteUse(arguments, options)) {
        return *done;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, options.archive) || !PaletteHeldOrReport(*state, options)) {
        return ExitFileError;
    }
    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(options.paths);
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    const IslandViews::PaletteUseResult result =
        IslandViews::FindPaletteUse(scan.files, options.palette, state->TexturePaletteTable);
    if (result.outcome.failure) {
        return FileError(std::filesystem::path(result.outcome.failure->file),
                         QString::fromStdString(result.outcome.failure->reason));
    }
    if (options.json) {
        nlohmann::json files = nlohmann::json::array();
        for (std::size_t index : result.islands) {
            files.push_back(JsonName(scan.files[index]));
        }
        WriteStdout(JsonDocument(nlohmann::json{{"palette", options.palette}, {"islands", files}}));
        return scan.problems.empty() ? ExitOk : ExitFileError;
    }
    QString out;
    for (std::size_t index : result.islands) {
        out += ShownName(scan.files[index]) + QLatin1Char('\n');
    }
    out += QStringLiteral("%1 islands\n").arg(result.islands.size());
    WriteStdout(out.toStdString());
    return scan.problems.empty() ? ExitOk : ExitFileError;
}

} // namespace Cli
