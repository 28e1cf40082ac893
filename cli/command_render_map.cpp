// quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N]
//                         [--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems]
//                         [--highlight-colour RRGGBB] -o OUT.png
#include "cli_commands.h"
#include "platform/terminal.h"

#include "inselstuff/island_file.h"
#include "islandmap/island_map_renderer.h"
#include "islandviews/island_open.h"
#include "islandmap/map_png.h"
#include "islandmap/tile_pictures.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/state.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Cli {

namespace {

const QString Usage =
    QStringLiteral("quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] "
                   "[--tile-size N] [--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems] "
                   "[--highlight-colour RRGGBB] -o OUT.png");

// "7B00.bmp, 7B01.bmp, ..." for the first five files of a list, by their names alone
// (the folder leads the message).
QString FirstNames(const std::vector<std::string>& files) {
    constexpr std::size_t Shown = 5;
    QStringList names;
    for (std::size_t k = 0; k < files.size() && k < Shown; ++k) {
        names.append(ShownName(std::filesystem::path(files[k]).filename()));
    }
    if (files.size() > Shown) {
        names.append(QStringLiteral("..."));
    }
    return names.join(QStringLiteral(", "));
}

QString FileCount(std::size_t count) {
    return count == 1 ? QStringLiteral("1 tile file") : QStringLiteral("%1 tile files").arg(count);
}

// "45%" on stderr, rewritten in place as rows are written, when stderr is a
// terminal; a redirected stderr stays free of it. The line is ended when it goes, so what
// follows (the result or an error) starts on a line of its own.
class ProgressLine {
  public:
    ProgressLine() : shown_(Platform::StandardErrorIsTerminal()) {}
    ~ProgressLine() {
        if (percent_ >= 0) {
            WriteStderr(QStringLiteral("\n"));
        }
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    IslandViews::PngProgress Callback() {
        if (!shown_) {
            return {};
        }
        return [this](int rowsDone, int rowsTotal) {
            const int percent = static_cast<int>(int64_t{rowsDone} * 100 / rowsTotal);
            if (percent != percent_) {
                percent_ = percent;
                WriteStderr(QStringLiteral("\rrender-map: %1%").arg(percent));
            }
            return true;
        };
    }

  private:
    bool shown_;
    int percent_ = -1;
};

} // namespace

int RunRenderMap(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Draws an island as the window's map does and writes it as a PNG picture of "
        "width x tile size pixels a side. A tile folder that does not exist, is not a folder or holds "
        "none of the tile files the island needs is an error; tile files that are missing or unreadable "
        "are summarised on stderr and their tiles stay white.");
    parser.addHelpOption();
    parser.addPositionalArgument("ISLAND", "The island file (*.scp).");
    const QCommandLineOption tilesOption(
        "tiles", "The folder of tile files (<ID>.bmp, as the export writes them).", "DIR");
    const QCommandLineOption kindOption("kind", "texture (the default), fertility or height.", "KIND",
                                        "texture");
    const QCommandLineOption tileSizeOption(
        "tile-size", "Pixels a tile, 2 to 42; by default 800 div the island's width, kept within 2 to 42.",
        "N");
    const QCommandLineOption coloursOption("mark-colours",
                                           "Deposit colour, then mining-site colour (default FF0000,FF00FF).",
                                           "RRGGBB,RRGGBB", "FF0000,FF00FF");
    const QCommandLineOption highlightOption(
        "highlight",
        "Highlight every cell of these texture groups (hexadecimal, comma-separated, or problems for "
        "33,36,37,74), as the window highlights the group picked in the island's texture list.",
        "GG[,GG...]|problems");
    const QCommandLineOption highlightColourOption(
        "highlight-colour", "The highlight's colour (default 00FFFF).", "RRGGBB", "00FFFF");
    const QCommandLineOption outputOption(QStringList{"o", "output"}, "The PNG file to write.", "OUT.png");
    parser.addOptions({tilesOption, kindOption, tileSizeOption, coloursOption, highlightOption,
                       highlightColourOption, outputOption});
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "no ISLAND given" : "too many arguments", Usage);
    }
    if (!parser.isSet(tilesOption)) {
        return UsageError("--tiles DIR is required", Usage);
    }
    if (!parser.isSet(outputOption)) {
        return UsageError("-o OUT.png is required", Usage);
    }
    IslandViews::MapStyle style;
    const QString kind = parser.value(kindOption);
    if (kind == "texture") {
        style.kind = IslandViews::MapKind::Texture;
    } else if (kind == "fertility") {
        style.kind = IslandViews::MapKind::Fertility;
    } else if (kind == "height") {
        style.kind = IslandViews::MapKind::Height;
    } else {
        return UsageError(QStringLiteral("unknown kind '%1'").arg(kind), Usage);
    }
    int tileSize = 0;
    if (parser.isSet(tileSizeOption)) {
        bool ok = false;
        tileSize = parser.value(tileSizeOption).toInt(&ok);
        if (!ok || tileSize < 2 || tileSize > 42) {
            return UsageError("--tile-size takes a number from 2 to 42", Usage);
        }
    }
    static const QRegularExpression coloursPattern("^([0-9A-Fa-f]{6}),([0-9A-Fa-f]{6})$");
    const QRegularExpressionMatch colours = coloursPattern.match(parser.value(coloursOption));
    if (!colours.hasMatch()) {
        return UsageError("--mark-colours takes two colours as RRGGBB,RRGGBB", Usage);
    }
    style.depositColour = 0xFF000000u | colours.captured(1).toUInt(nullptr, 16);
    style.miningColour = 0xFF000000u | colours.captured(2).toUInt(nullptr, 16);
    if (parser.isSet(highlightOption)) {
        const auto groups = IslandViews::ParseGroupList(parser.value(highlightOption).toStdString());
        if (!groups) {
            return UsageError("render-map: --highlight takes texture groups in hexadecimal (00 to FF), "
                              "comma-separated, or problems",
                              Usage);
        }
        style.highlightGroups = *groups;
    }
    static const QRegularExpression colourPattern("^[0-9A-Fa-f]{6}$");
    const QString highlightColour = parser.value(highlightColourOption);
    if (!colourPattern.match(highlightColour).hasMatch()) {
        return UsageError("render-map: --highlight-colour takes a colour as RRGGBB", Usage);
    }
    style.highlightColour = 0xFF000000u | highlightColour.toUInt(nullptr, 16);

    const QString island = positional[0];
    const QString tiles = parser.value(tilesOption);
    const QString output = parser.value(outputOption);

    // A mistyped tile folder would draw a white map; it is refused before anything is read.
    std::error_code folderError;
    const std::filesystem::file_status folderStatus = std::filesystem::status(LocalPath(tiles), folderError);
    if (folderStatus.type() == std::filesystem::file_type::not_found) {
        return FileError(tiles, "no such folder");
    }
    if (folderError) {
        return FileError(tiles, QString::fromStdString(folderError.message()));
    }
    if (folderStatus.type() != std::filesystem::file_type::directory) {
        return FileError(tiles, "not a folder");
    }
    if (!IslandOrReport(island)) {
        return ExitFileError;
    }

    // State holds the island layers; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    IslandViews::ImageDataList pictures;
    IslandViews::TileCheckReport tileCheck;
    IslandViews::IslandReport report;
    try {
        if (!InselStuff::LoadIslandFile(*state, LocalPath(island))) {
            return FileError(island, "no such file");
        }
        // Layer maps need no tile pictures; only the texture map reads the tile files.
        IslandViews::OpenIslandHooks hooks;
        if (style.kind == IslandViews::MapKind::Texture) {
            hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& sofar) {
                tileCheck =
                    IslandViews::GetTexturesForTheGrid(*state, pictures, sofar.width, LocalPath(tiles), {});
            };
        }
        report = IslandViews::OpenIsland(*state, LocalPath(island), true, hooks);
    } catch (const Platform::IoError& error) {
        return FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        return FileError(island, "not enough memory to read the island");
    }
    const int width = report.width;
    if (width == 0) {
        return FileError(island, "the island has no width (its INSEL chunk gives 0)");
    }
    if (width > TexGlobals::IslandGridSize) {
        return FileError(island,
                         QStringLiteral("the island is %1 tiles wide, more than the %2 its layers hold")
                             .arg(width)
                             .arg(TexGlobals::IslandGridSize));
    }
    if (tileSize == 0) {
        tileSize = std::clamp(800 / width, 2, 42);
    }
    const std::size_t missing = tileCheck.missingFiles.size();
    const std::size_t unreadable = tileCheck.unreadableFiles.size();
    if (tileCheck.loaded == 0 && missing + unreadable > 0) {
        // Not one tile could be drawn: the folder is the wrong one.
        return FileError(tiles, unreadable == 0
                                    ? QStringLiteral("holds none of the tile files this island needs (%1 "
                                                     "missing: %2)")
                                          .arg(missing)
                                          .arg(FirstNames(tileCheck.missingFiles))
                                    : QStringLiteral("holds no readable tile file for this island (%1 "
                                                     "missing, %2 unreadable: %3)")
                                          .arg(missing)
                                          .arg(unreadable)
                                          .arg(FirstNames(tileCheck.unreadableFiles)));
    }
    if (missing > 0) {
        FileWarning(tiles, QStringLiteral("%1 missing (%2); their tiles stay white")
                               .arg(FileCount(missing), FirstNames(tileCheck.missingFiles)));
    }
    if (unreadable > 0) {
        FileWarning(tiles, QStringLiteral("%1 unreadable (%2); their tiles stay white")
                               .arg(FileCount(unreadable), FirstNames(tileCheck.unreadableFiles)));
    }
    // Neither the island nor a tile file it reads may be the picture's name.
    std::vector<std::filesystem::path> inputs{LocalPath(island)};
    if (style.kind == IslandViews::MapKind::Texture) {
        for (std::string& file : IslandViews::TileFilesInUse(*state, width, LocalPath(tiles))) {
            inputs.emplace_back(std::move(file));
        }
    }
    if (OutputRefused(output, inputs)) {
        return ExitFileError;
    }
    style.numberTileSize = tileSize;
    const IslandViews::MapGeometry geometry{width * tileSize, width};
    IslandViews::IslandMapRenderer renderer;
    try {
        // Ended before a handler below or the result line runs.
        ProgressLine progress;
        IslandViews::WriteMapPng(LocalPath(output), renderer, *state, pictures, geometry, style,
                                 progress.Callback());
    } catch (const Platform::IoError& error) {
        return FileError(output, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        return FileError(output, "not enough memory to draw the map");
    } catch (const std::exception& error) {
        return FileError(output, QString::fromStdString(error.what()));
    }
    const QString wrote =
        QStringLiteral("Wrote %1: %2 map of %3 x %3 tiles, %4 pixels a tile (%5 x %5 pixels)\n")
            .arg(ShownName(output), kind, QString::number(width), QString::number(tileSize),
                 QString::number(geometry.side));
    // A picture written to standard output keeps it for the picture alone.
    if (Platform::DescriptorOfName(LocalPath(output)) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote.toStdString());
    }
    return ExitOk;
}

} // namespace Cli
