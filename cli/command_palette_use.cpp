// quarnite-cli palette-use ARCHIVE PALETTE PATH...
#include "cli_commands.h"

#include "islandviews/island_files.h"
#include "islandviews/palette_use.h"
#include "texarchive/archive_reader.h"
#include "texglobals/state.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli palette-use ARCHIVE PALETTE PATH... [--json]");

// The window refuses palette statistics on an archive with fewer palettes than this.
constexpr int MinimumPalettes = 30;

QString PaletteCountText(int64_t count) {
    return count == 1 ? QStringLiteral("1 palette") : QStringLiteral("%1 palettes").arg(count);
}

} // namespace

int RunPaletteUse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lists the island files that use palette PALETTE through the textures of ARCHIVE: one path per "
        "line in the order of the window's island list, then the number of islands. ARCHIVE must hold "
        "PALETTE and at least 30 palettes. Each PATH is an island "
        "file or a folder searched at any depth for *.scp files.");
    parser.addHelpOption();
    const QCommandLineOption jsonOption(
        "json",
        "Print {\"palette\": P, \"islands\": [file, ...]} instead: the islands as the paths they were "
        "found under, in the same order.");
    parser.addOption(jsonOption);
    parser.addPositionalArgument("ARCHIVE", "The texture archive that gives each texture's palette.");
    parser.addPositionalArgument("PALETTE", "The palette number (1 to 65535).");
    parser.addPositionalArgument("PATH", "Island files or folders.", "PATH...");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 3) {
        return UsageError("missing ARCHIVE, PALETTE or PATH", Usage);
    }
    bool ok = false;
    const int palette = positional[1].toInt(&ok);
    if (!ok || palette < 1 || palette > 0xFFFF) {
        return UsageError(
            QStringLiteral("PALETTE must be a number from 1 to 65535, not '%1'").arg(positional[1]), Usage);
    }
    const QString archive = positional[0];

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (!LoadArchiveOrReport(*state, archive)) {
        return ExitFileError;
    }
    if (state->PaletteCount < MinimumPalettes) {
        return FileError(archive, QStringLiteral("holds %1; the palette statistics need at least %2")
                                      .arg(PaletteCountText(state->PaletteCount))
                                      .arg(MinimumPalettes));
    }
    // A palette the archive lacks would find no island, which says nothing about the islands.
    const bool held = std::any_of(state->PaletteList.begin(), state->PaletteList.end(),
                                  [palette](const auto& record) { return record->ID == palette; });
    if (!held) {
        return FileError(archive, QStringLiteral("has no palette %1; it holds %2")
                                      .arg(palette)
                                      .arg(PaletteCountText(state->PaletteCount)));
    }

    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(positional.mid(2));
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    const std::vector<std::string> paths(scan.files.begin(), scan.files.end());
    const IslandViews::PaletteUseResult result =
        IslandViews::FindPaletteUse(paths, palette, state->TexturePaletteTable);
    if (result.outcome.failure) {
        return FileError(std::filesystem::path(result.outcome.failure->file),
                         QString::fromStdString(result.outcome.failure->reason));
    }
    if (parser.isSet(jsonOption)) {
        QJsonArray files;
        for (std::size_t index : result.islands) {
            files.append(IslandViews::ShownPath(scan.files[index]));
        }
        WriteStdout(QJsonDocument(QJsonObject{{"palette", palette}, {"islands", files}})
                        .toJson(QJsonDocument::Indented)
                        .toStdString());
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
