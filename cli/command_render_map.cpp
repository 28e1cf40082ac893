// quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N]
//                         [--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems]
//                         [--highlight-colour RRGGBB] -o OUT.png
#include "cli_commands.h"
#include "cli_parser.h"
#include "messages.h"
#include "platform/terminal.h"

#include "inselstuff/island_file.h"
#include "islandmap/island_map_renderer.h"
#include "islandmap/map_png.h"
#include "islandmap/tile_pictures.h"
#include "islandviews/island_open.h"
#include "islandviews/tile_size.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "texglobals/state.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace Cli {

namespace {

const QString Usage =
    QStringLiteral("quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] "
                   "[--tile-size N] [--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems] "
                   "[--highlight-colour RRGGBB] -o OUT.png");

// The command's options, as its help lists them.
struct RenderMapSwitches {
    QCommandLineOption tiles{"tiles", "The folder of tile files (<ID>.bmp, as the export writes them).",
                             "DIR"};
    QCommandLineOption kind{"kind", "texture (the default), fertility or height.", "KIND", "texture"};
    QCommandLineOption tileSize{
        "tile-size", "Pixels a tile, 2 to 42; by default 800 div the island's width, kept within 2 to 42.",
        "N"};
    QCommandLineOption colours{"mark-colours",
                               "Deposit colour, then mining-site colour (default FF0000,FF00FF).",
                               "RRGGBB,RRGGBB", "FF0000,FF00FF"};
    QCommandLineOption highlight{
        "highlight",
        "Highlight every cell of these texture groups (hexadecimal, comma-separated, or problems for "
        "33,36,37,74), as the window highlights the group picked in the island's texture list.",
        "GG[,GG...]|problems"};
    QCommandLineOption highlightColour{"highlight-colour", "The highlight's colour (default 00FFFF).",
                                       "RRGGBB", "00FFFF"};
    QCommandLineOption output{QStringList{"o", "output"}, "The PNG file to write.", "OUT.png"};
};

struct RenderMapOptions {
    QString island;
    QString tiles;
    QString output;
    QString kind; // as typed, for the result line
    IslandViews::MapStyle style;
    int tileSize = 0; // 0 until the island's width gives the default
};

// The map kind, the tile size and the colours from their options into options; the
// usage error's reason when one of them is no such value.
QString ReadStyle(const CliParser& line, const RenderMapSwitches& switches, RenderMapOptions& options) {
    options.kind = line.Value(switches.kind);
    if (options.kind == "texture") {
        options.style.kind = IslandViews::MapKind::Texture;
    } else if (options.kind == "fertility") {
        options.style.kind = IslandViews::MapKind::Fertility;
    } else if (options.kind == "height") {
        options.style.kind = IslandViews::MapKind::Height;
    } else {
        return QStringLiteral("unknown kind '%1'").arg(options.kind);
    }
    if (line.IsSet(switches.tileSize)) {
        bool ok = false;
        options.tileSize = line.Value(switches.tileSize).toInt(&ok);
        if (!ok || options.tileSize < IslandViews::SmallestTileSize ||
            options.tileSize > IslandViews::LargestTileSize) {
            return QStringLiteral("--tile-size takes a number from 2 to 42");
        }
    }
    static const QRegularExpression coloursPattern("^([0-9A-Fa-f]{6}),([0-9A-Fa-f]{6})$");
    const QRegularExpressionMatch colours = coloursPattern.match(line.Value(switches.colours));
    if (!colours.hasMatch()) {
        return QStringLiteral("--mark-colours takes two colours as RRGGBB,RRGGBB");
    }
    options.style.depositColour = 0xFF000000u | colours.captured(1).toUInt(nullptr, 16);
    options.style.miningColour = 0xFF000000u | colours.captured(2).toUInt(nullptr, 16);
    if (line.IsSet(switches.highlight)) {
        const auto groups = IslandViews::ParseGroupList(line.Value(switches.highlight).toStdString());
        if (!groups) {
            return QStringLiteral("--highlight takes texture groups in hexadecimal (00 to FF), "
                                  "comma-separated, or problems");
        }
        options.style.highlightGroups = *groups;
    }
    static const QRegularExpression colourPattern("^[0-9A-Fa-f]{6}$");
    const QString highlightColour = line.Value(switches.highlightColour);
    if (!colourPattern.match(highlightColour).hasMatch()) {
        return QStringLiteral("--highlight-colour takes a colour as RRGGBB");
    }
    options.style.highlightColour = 0xFF000000u | highlightColour.toUInt(nullptr, 16);
    return {};
}

std::optional<int> ParseRenderMap(const QStringList& arguments, RenderMapOptions& options) {
    CliParser line(Usage, "Draws an island as the window's map does and writes it as a PNG picture of "
                          "width x tile size pixels a side. A tile folder that does not exist, is not a "
                          "folder or holds none of the tile files the island needs is an error; tile files "
                          "that are missing or unreadable are summarised on stderr and their tiles stay "
                          "white.");
    line.AddArgument({"ISLAND", "The island file (*.scp)."});
    const RenderMapSwitches switches;
    line.AddRequiredOption(switches.tiles);
    for (const QCommandLineOption* option : {&switches.kind, &switches.tileSize, &switches.colours,
                                             &switches.highlight, &switches.highlightColour}) {
        line.AddOption(*option);
    }
    line.AddRequiredOption(switches.output);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    if (const QString reason = ReadStyle(line, switches, options); !reason.isEmpty()) {
        return line.UsageError(reason);
    }
    options.island = line.Arguments().front();
    options.tiles = line.Value(switches.tiles);
    options.output = line.Value(switches.output);
    return std::nullopt;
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

// A mistyped tile folder would draw a white map; it is refused before anything is read.
bool TileFolderOrReport(const QString& tiles) {
    std::error_code folderError;
    const std::filesystem::file_status folderStatus = std::filesystem::status(LocalPath(tiles), folderError);
    if (folderStatus.type() == std::filesystem::file_type::not_found) {
        FileError(tiles, "no such folder");
    } else if (folderError) {
        FileError(tiles, QString::fromStdString(folderError.message()));
    } else if (folderStatus.type() != std::filesystem::file_type::directory) {
        FileError(tiles, "not a folder");
    } else {
        return true;
    }
    return false;
}

// Why an island of this width cannot be drawn; empty when it can.
QString WidthProblem(int width) {
    if (width == 0) {
        return QStringLiteral("the island has no width (its INSEL chunk gives 0)");
    }
    if (width > TexGlobals::IslandGridSize) {
        return QStringLiteral("the island is %1 tiles wide, more than the %2 its layers hold")
            .arg(width)
            .arg(TexGlobals::IslandGridSize);
    }
    return {};
}

// Opens the island into s as the window does and, for the texture map, reads the tile
// pictures it needs into pictures; returns the island's width. Prints the message and
// returns nothing when the island cannot be opened or drawn.
std::optional<int> OpenForMapOrReport(TexGlobals::State& s, const RenderMapOptions& options,
                                      IslandViews::ImageDataList& pictures,
                                      IslandViews::TileCheckReport& tileCheck) {
    const std::filesystem::path island = LocalPath(options.island);
    IslandViews::IslandReport report;
    try {
        if (!InselStuff::LoadIslandFile(s, island)) {
            FileError(island, "no such file");
            return std::nullopt;
        }
        // Layer maps need no tile pictures; only the texture map reads the tile files.
        IslandViews::OpenIslandHooks hooks;
        if (options.style.kind == IslandViews::MapKind::Texture) {
            hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& sofar) {
                tileCheck = IslandViews::GetTexturesForTheGrid(s, pictures, sofar.width, LocalPath(options.tiles));
            };
        }
        report = IslandViews::OpenIsland(s, island, true, hooks);
    } catch (const Platform::IoError& error) {
        FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        FileError(island, "not enough memory to read the island");
        return std::nullopt;
    }
    if (const QString problem = WidthProblem(report.width); !problem.isEmpty()) {
        FileError(island, problem);
        return std::nullopt;
    }
    return report.width;
}

// Draws the map into the PNG file; prints the message and returns false when it fails.
bool WriteMapOrReport(const TexGlobals::State& s, const IslandViews::ImageDataList& pictures,
                      const IslandViews::MapGeometry& geometry, RenderMapOptions& options) {
    options.style.numberTileSize = options.tileSize;
    IslandViews::IslandMapRenderer renderer;
    try {
        // Ended before a handler below or the result line runs.
        ProgressLine progress;
        IslandViews::WriteMapPng(LocalPath(options.output).native(), renderer, s, pictures, geometry,
                                 options.style, progress.Callback());
        return true;
    } catch (const Platform::IoError& error) {
        FileError(options.output, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        FileError(options.output, "not enough memory to draw the map");
    } catch (const std::exception& error) {
        FileError(options.output, QString::fromStdString(error.what()));
    }
    return false;
}

} // namespace

int RunRenderMap(const QStringList& arguments) {
    RenderMapOptions options;
    if (const auto done = ParseRenderMap(arguments, options)) {
        return *done;
    }
    if (!TileFolderOrReport(options.tiles) || !IslandOrReport(options.island)) {
        return ExitFileError;
    }
    // State holds the island layers; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    IslandViews::ImageDataList pictures;
    IslandViews::TileCheckReport tileCheck;
    const std::optional<int> width = OpenForMapOrReport(*state, options, pictures, tileCheck);
    if (!width) {
        return ExitFileError;
    }
    if (options.tileSize == 0) {
        options.tileSize = *IslandViews::DefaultTileSize(*width);
    }
    if (const QString refusal = TileFolderRefusal(tileCheck); !refusal.isEmpty()) {
        // Not one tile could be drawn: the folder is the wrong one.
        return FileError(options.tiles, refusal);
    }
    for (const QString& warning : TileCheckWarnings(tileCheck)) {
        FileWarning(options.tiles, warning);
    }
    if (OutputRefused(options.output, IslandViews::MapSaveInputs(LocalPath(options.island), *state, *width, LocalPath(options.tiles)))) {
        return ExitFileError;
    }
    const IslandViews::MapGeometry geometry{*width * options.tileSize, *width};
    if (!WriteMapOrReport(*state, pictures, geometry, options)) {
        return ExitFileError;
    }
    const QString wrote =
        QStringLiteral("Wrote %1: %2 map of %3 x %3 tiles, %4 pixels a tile (%5 x %5 pixels)\n")
            .arg(ShownName(options.output), options.kind, QString::number(*width),
                 QString::number(options.tileSize), QString::number(geometry.side));
    // A picture written to standard output keeps it for the picture alone.
    if (Platform::DescriptorOfName(LocalPath(options.output)) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote.toStdString());
    }
    return ExitOk;
}

} // namespace Cli
