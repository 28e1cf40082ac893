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
#include "platform/readable_file.h"
#include "texglobals/state.h"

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

const std::string Usage = ("quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] "
                           "[--tile-size N] [--mark-colours RRGGBB,RRGGBB] [--highlight GG[,GG...]|problems] "
                           "[--highlight-colour RRGGBB] -o OUT.png");

// The command's options, as its help lists them.
struct RenderMapSwitches {
    Option tiles{"tiles", "The folder of tile files (<ID>.bmp, as the export writes them).", "DIR"};
    Option kind{"kind", "texture (the default), fertility or height.", "KIND", "texture"};
    Option tileSize{"tile-size",
                    "Pixels a tile, 2 to 42; by default 800 div the island's width, kept within 2 to 42.",
                    "N"};
    Option colours{"mark-colours", "Deposit colour, then mining-site colour (default FF0000,FF00FF).",
                   "RRGGBB,RRGGBB", "FF0000,FF00FF"};
    Option highlight{
        "highlight",
        "Highlight every cell of these texture groups (hexadecimal, comma-separated, or problems for "
        "33,36,37,74), as the window highlights the group picked in the island's texture list.",
        "GG[,GG...]|problems"};
    Option highlightColour{"highlight-colour", "The highlight's colour (default 00FFFF).", "RRGGBB",
                           "00FFFF"};
    Option output{std::vector<std::string>{"o", "output"}, "The PNG file to write.", "OUT.png"};
};

struct RenderMapOptions {
    std::filesystem::path island;
    std::filesystem::path tiles;
    std::filesystem::path output;
    std::string kind; // as typed, for the result line
    IslandViews::MapStyle style;
    int tileSize = 0; // 0 until the island's width gives the default
};

// The map kind, the tile size and the colours from their options into options; the
// usage error's reason when one of them is no such value.
std::string ReadStyle(const CliParser& line, const RenderMapSwitches& switches, RenderMapOptions& options) {
    options.kind = line.Value(switches.kind);
    if (options.kind == "texture") {
        options.style.kind = IslandViews::MapKind::Texture;
    } else if (options.kind == "fertility") {
        options.style.kind = IslandViews::MapKind::Fertility;
    } else if (options.kind == "height") {
        options.style.kind = IslandViews::MapKind::Height;
    } else {
        return "unknown kind '" + options.kind + "'";
    }
    if (line.IsSet(switches.tileSize)) {
        const std::optional<int> size = NumberArgument(line.Value(switches.tileSize));
        if (!size || *size < IslandViews::SmallestTileSize || *size > IslandViews::LargestTileSize) {
            return "--tile-size takes a number from 2 to 42";
        }
        options.tileSize = *size;
    }
    // A colour list may end in one line break, as the colours have always been read.
    std::string colours = line.Value(switches.colours);
    if (colours.ends_with('\n')) {
        colours.pop_back();
    }
    const auto deposit = ColourArgument(std::string_view(colours).substr(0, 6));
    const auto mining =
        ColourArgument(std::string_view(colours).substr(std::min<std::size_t>(7, colours.size())));
    if (colours.size() != 13 || colours[6] != ',' || !deposit || !mining) {
        return "--mark-colours takes two colours as RRGGBB,RRGGBB";
    }
    options.style.depositColour = *deposit;
    options.style.miningColour = *mining;
    if (line.IsSet(switches.highlight)) {
        const auto groups = IslandViews::ParseGroupList(line.Value(switches.highlight));
        if (!groups) {
            return "--highlight takes texture groups in hexadecimal (00 to FF), comma-separated, or problems";
        }
        options.style.highlightGroups = *groups;
    }
    std::string highlightColour = line.Value(switches.highlightColour);
    if (highlightColour.ends_with('\n')) {
        highlightColour.pop_back();
    }
    const auto highlight = ColourArgument(highlightColour);
    if (!highlight) {
        return "--highlight-colour takes a colour as RRGGBB";
    }
    options.style.highlightColour = *highlight;
    return {};
}

std::optional<int> ParseRenderMap(const std::vector<std::string>& arguments, RenderMapOptions& options) {
    CliParser line(Usage, "Draws an island as the window's map does and writes it as a PNG picture of "
                          "width x tile size pixels a side. A tile folder that does not exist, is not a "
                          "folder or holds none of the tile files the island needs is an error; tile files "
                          "that are missing or unreadable are summarised on stderr and their tiles stay "
                          "white.");
    line.AddArgument({"ISLAND", "The island file (*.scp)."});
    const RenderMapSwitches switches;
    line.AddRequiredOption(switches.tiles);
    for (const Option* option : {&switches.kind, &switches.tileSize, &switches.colours, &switches.highlight,
                                 &switches.highlightColour}) {
        line.AddOption(*option);
    }
    line.AddRequiredOption(switches.output);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    if (const std::string reason = ReadStyle(line, switches, options); !reason.empty()) {
        return line.UsageError(reason);
    }
    options.island = LocalPath(line.Arguments().front());
    options.tiles = LocalPath(line.Value(switches.tiles));
    options.output = LocalPath(line.Value(switches.output));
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
            WriteStderr("\n");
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
                WriteStderr("\rrender-map: " + std::to_string(percent) + "%");
            }
            return true;
        };
    }

  private:
    bool shown_;
    // -1 is no possible percentage, so a first report of 0% counts as a change and is shown. The
    // destructor reads it as "nothing written".
    int percent_ = -1;
};

// A mistyped tile folder would draw a white map; it is refused before anything is read.
bool TileFolderOrReport(const std::filesystem::path& tiles) {
    const Platform::NameKind kind = Platform::KindOf(tiles);
    switch (kind.kind) {
    case Platform::NameKind::Folder:
        return true;
    case Platform::NameKind::Missing:
        FileError(tiles, "no such folder");
        break;
    case Platform::NameKind::Unknown:
        FileError(tiles, kind.reason);
        break;
    default:
        FileError(tiles, "not a folder");
    }
    return false;
}

// Why an island of this width cannot be drawn; empty when it can.
std::string WidthProblem(int width) {
    if (width == 0) {
        return "the island has no width (its INSEL chunk gives 0)";
    }
    if (width > TexGlobals::IslandGridSize) {
        return "the island is " + std::to_string(width) + " tiles wide, more than the " +
               std::to_string(TexGlobals::IslandGridSize) + " its layers hold";
    }
    return {};
}

// Opens the island into s as the window does and, for the texture map, reads the tile
// pictures it needs into pictures; returns the island's width. Prints the message and
// returns nothing when the island cannot be opened or drawn.
std::optional<int> OpenForMapOrReport(TexGlobals::State& s, const RenderMapOptions& options,
                                      IslandViews::ImageDataList& pictures,
                                      IslandViews::TileCheckReport& tileCheck) {
    const std::filesystem::path& island = options.island;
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
                tileCheck = IslandViews::GetTexturesForTheGrid(s, pictures, sofar.width, options.tiles);
            };
        }
        report = IslandViews::OpenIsland(s, island, true, hooks);
    } catch (const Platform::IoError& error) {
        FileError(std::filesystem::path(error.file()), error.reason());
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        FileError(island, "not enough memory to read the island");
        return std::nullopt;
    }
    if (const std::string problem = WidthProblem(report.width); !problem.empty()) {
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
        IslandViews::WriteMapPng(options.output.native(), renderer, s, pictures, geometry, options.style,
                                 progress.Callback());
        return true;
    } catch (const Platform::IoError& error) {
        FileError(options.output, error.reason());
    } catch (const std::bad_alloc&) {
        FileError(options.output, "not enough memory to draw the map");
    } catch (const std::exception& error) {
        FileError(options.output, error.what());
    }
    return false;
}

} // namespace

int RunRenderMap(const std::vector<std::string>& arguments) {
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
    if (const std::string refusal = TileFolderRefusal(tileCheck); !refusal.empty()) {
        // Not one tile could be drawn: the folder is the wrong one.
        return FileError(options.tiles, refusal);
    }
    for (const std::string& warning : TileCheckWarnings(tileCheck)) {
        FileWarning(options.tiles, warning);
    }
    if (OutputRefused(options.output,
                      IslandViews::MapSaveInputs(options.island, *state, *width, options.tiles))) {
        return ExitFileError;
    }
    const IslandViews::MapGeometry geometry{*width * options.tileSize, *width};
    if (!WriteMapOrReport(*state, pictures, geometry, options)) {
        return ExitFileError;
    }
    const std::string tiles = std::to_string(*width);
    const std::string side = std::to_string(geometry.side);
    const std::string wrote = "Wrote " + ShownName(options.output) + ": " + options.kind + " map of " +
                              tiles + " x " + tiles + " tiles, " + std::to_string(options.tileSize) +
                              " pixels a tile (" + side + " x " + side + " pixels)\n";
    // A picture written to standard output keeps it for the picture alone.
    if (Platform::DescriptorOfName(options.output) == 1) {
        WriteStderr(wrote);
    } else {
        WriteStdout(wrote);
    }
    return ExitOk;
}

} // namespace Cli
