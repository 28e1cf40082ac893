// quarnite-cli find-texture GG[,GG...]|problems PATH... [--csv FILE | --json]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"

#include "islandviews/island_files.h"
#include "islandviews/texture_cells.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "texglobals/text_encoding.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Cli {

namespace {

// Searches island files for map cells of the wanted texture groups and lists them as tab-separated
// lines, CSV or JSON. The paths are first resolved to a list of files, the whole search runs next,
// and the cells are written last, so a failed search leaves no partial list. One writer serves the
// three forms and hands its text to a sink, which is either stdout or the CSV file. The file list
// and the search result are parallel: entry i of one belongs to entry i of the other.
const std::string Usage = ("quarnite-cli find-texture GG[,GG...]|problems PATH... [--csv FILE | --json]");

enum class Form { Plain, Csv, Json };

struct FindTextureOptions {
    IslandViews::GroupSet groups;
    std::vector<std::string> paths;
    Form form = Form::Plain;
    std::string csvFile; // with Form::Csv
};

// An empty result means go on; a number is the exit code to end with. The groups and the form
// reach options after their checks have passed.
std::optional<int> ParseFindTexture(const std::vector<std::string>& arguments, FindTextureOptions& options) {
    CliParser line(
        Usage,
        "Lists every cell of the islands' maps whose texture group is one of GROUPS: one cell a line, "
        "island<TAB>row<TAB>column<TAB>tile<TAB>rotation, with row and column counted from 0 as the map's "
        "status line counts them (row across, column down) and the tile as four hexadecimal digits. GROUPS "
        "is a comma-separated list of groups in hexadecimal (0A,33) or \"problems\" for the four textures "
        "identical with another one (33,36,37,74). Each PATH is an island file or a folder searched at any "
        "depth for *.scp files. The cells are those of the map's tile layers, where tile IDs above 40500 "
        "are stored as 0 and a tile that overlapping chunks give twice is one cell. The count of cells and "
        "islands goes to stderr.");
    const Option csv(
        "csv", "Write the cells to FILE as comma-separated text (island,row,column,tile,rotation) instead.",
        "FILE");
    const Option json(
        "json", "Print {\"cells\": [{\"island\": file, \"row\": R, \"column\": C, \"tile\": \"0A04\", "
                "\"rotation\": 1}], \"islands\": N} instead, N the islands searched (nothing on stderr).");
    line.AddOption(csv);
    line.AddOption(json);
    line.AddArgument(
        {"GROUPS", "Texture groups in hexadecimal, comma-separated, or problems.", "GG[,GG...]|problems"});
    line.AddRepeatedArgument({"PATH", "Island files or folders.", "PATH..."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    // The first argument is the group list and the rest are paths; this relies on Parse having
    // ended the command when the groups are missing.
    const std::string& groupText = line.Arguments().front();
    options.paths.assign(line.Arguments().begin() + 1, line.Arguments().end());
    const std::optional<IslandViews::GroupSet> groups = IslandViews::ParseGroupList(groupText);
    if (!groups) {
        return line.UsageError(
            "'" + groupText +
            "' is no texture group: give groups in hexadecimal (00 to FF), comma-separated, "
            "or problems");
    }
    // Checked before the form is chosen, since the choice below would otherwise let --json win
    // silently.
    if (line.IsSet(csv) && line.IsSet(json)) {
        return line.UsageError("--csv and --json exclude each other");
    }
    options.groups = *groups;
    options.form = line.IsSet(json) ? Form::Json : line.IsSet(csv) ? Form::Csv : Form::Plain;
    options.csvFile = line.Value(csv);
    return std::nullopt;
}

// An island's path for a plain line, shown safely, so a name cannot break the line or
// the columns.
std::string PlainName(const std::filesystem::path& path) {
    return ShownName(path);
}

// An island's path as a JSON string, quotes included, its controls as "\u00hh" as the
// cell lines have always written them.
std::string JsonIslandName(const std::filesystem::path& path) {
    std::string out;
    AppendJsonString(out, JsonName(path), JsonControls::Unicode);
    return out;
}

// Appends one cell's row, column, tile (four upper-case hex digits) and rotation, each
// after sep. Written by hand: a busy island list has hundreds of thousands of lines.
void AppendCell(std::string& out, const IslandViews::TextureCell& cell, char sep) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Holds the longest cell: four separators, four hex digits and one rotation digit make 9, and
    // two 32-bit numbers of up to 10 digits each bring it to 29.
    char text[32];
    char* p = text;
    *p++ = sep;
    // to_chars adds no terminator and returns the end of what it wrote, which becomes the next
    // write position.
    p = std::to_chars(p, text + sizeof text, cell.row).ptr;
    *p++ = sep;
    p = std::to_chars(p, text + sizeof text, cell.column).ptr;
    *p++ = sep;
    // Goes from the highest digit down and keeps leading zeros: tile 0x0A04 gives 0, A, 0, 4 for
    // the shifts 12, 8, 4, 0.
    for (int shift = 12; shift >= 0; shift -= 4) {
        *p++ = Hex[(cell.tile >> shift) & 0xF];
    }
    *p++ = sep;
    *p++ = static_cast<char>('0' + (cell.rotation & 3));
    // The length comes from p, as text has no terminator. Row 12, column 7, tile 0x0A04 and
    // rotation 1 with a comma append ",12,7,0A04,1".
    out.append(text, static_cast<std::size_t>(p - text));
}

// Writes the cells in the chosen form through sink, piece by piece: a busy list of
// islands has hundreds of thousands of lines, and a buffer that is reused costs no fresh
// memory for each of them.
void WriteCells(const std::vector<std::filesystem::path>& islands,
                const IslandViews::TextureCellsResult& found, Form form,
                const std::function<void(std::string_view)>& sink) {
    // Pieces are handed on from 1 MiB. The size is tested after each cell, so the 4096 spare bytes
    // let the line that crosses the limit fit without growing the buffer, unless its name is very
    // long.
    constexpr std::size_t Piece = std::size_t{1} << 20;
    std::string out;
    out.reserve(Piece + 4096);
    // The sink gets a view into out, so it must be done with the bytes when it returns: clear and
    // the next cells overwrite them.
    const auto flushIfFull = [&] {
        if (out.size() >= Piece) {
            sink(out);
            out.clear();
        }
    };
    if (form == Form::Csv) {
        out = "island,row,column,tile,rotation\n";
    } else if (form == Form::Json) {
        out = "{\n    \"cells\": [";
    }
    // Runs across all islands, not per island, because the JSON cells form one array.
    bool first = true;
    for (std::size_t i = 0; i < found.islands.size(); ++i) {
        const std::vector<IslandViews::TextureCell>& cells = found.islands[i];
        // An island without cells adds no line, but still counts in the JSON's islands total.
        if (cells.empty()) {
            continue;
        }
        if (form == Form::Json) {
            // Made once per island and reused for its cells, since escaping the name for each cell
            // would be wasted work.
            const std::string name = JsonIslandName(islands[i]);
            for (const IslandViews::TextureCell& cell : cells) {
                // The fixed text takes 48 characters; with 32-bit values the numbers add at most
                // 38 and the terminator 1, so 87 bytes suffice.
                char text[96];
                std::snprintf(
                    text, sizeof text, ", \"row\": %u, \"column\": %u, \"tile\": \"%04X\", \"rotation\": %u}",
                    unsigned{cell.row}, unsigned{cell.column}, unsigned{cell.tile}, unsigned{cell.rotation});
                // The comma goes before each cell except the first, so none is left hanging before
                // the closing bracket.
                out += first ? "\n        {\"island\": " : ",\n        {\"island\": ";
                out += name;
                out += text;
                first = false;
                flushIfFull();
            }
            continue;
        }
        const std::string name = form == Form::Csv ? CsvName(islands[i]) : PlainName(islands[i]);
        const char sep = form == Form::Csv ? ',' : '\t';
        for (const IslandViews::TextureCell& cell : cells) {
            out += name;
            AppendCell(out, cell, sep);
            out += '\n';
            flushIfFull();
        }
    }
    if (form == Form::Json) {
        // If first is still true no cell was written, and the array closes on the same line as an
        // empty [].
        out += first ? "]" : "\n    ]";
        out += ",\n    \"islands\": " + std::to_string(found.islands.size()) + "\n}\n";
    }
    // Hands on the remainder below the 1 MiB limit; without it a short list would never reach the
    // sink.
    sink(out);
}

// "N cells on M of K islands", for stderr.
std::string CountLine(const IslandViews::TextureCellsResult& found) {
    std::size_t cells = 0;
    std::size_t islands = 0;
    // Islands with 2, 0 and 5 cells give "7 cells on 2 of 3 islands"; the word island follows the
    // last number, not the middle one.
    for (const auto& island : found.islands) {
        cells += island.size();
        islands += island.empty() ? 0 : 1;
    }
    return std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " on " + std::to_string(islands) +
           " of " + std::to_string(found.islands.size()) +
           (found.islands.size() == 1 ? " island\n" : " islands\n");
}

} // namespace

int RunFindTexture(const std::vector<std::string>& arguments) {
    FindTextureOptions options;
    if (const auto done = ParseFindTexture(arguments, options)) {
        return *done;
    }
    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(options.paths);
    // A search that finds no files but has no problems either goes on and gives an empty result.
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    const IslandViews::TextureCellsResult found =
        IslandViews::FindTextureCellsInIslands(scan.files, options.groups);
    if (found.outcome.failure) {
        return FileError(std::filesystem::path(found.outcome.failure->file), found.outcome.failure->reason);
    }
    // When some names were refused and others searched, the cells are still written, but the exit
    // code tells of the refusal.
    const int exitCode = scan.problems.empty() ? ExitOk : ExitFileError;
    // Kept off stdout so that it holds nothing but cells; JSON carries its own islands count.
    if (options.form != Form::Json) {
        WriteStderr(CountLine(found));
    }
    if (options.form != Form::Csv) {
        WriteCells(scan.files, found, options.form,
                   [](std::string_view piece) { WriteStdout(piece, false); });
        WriteStdout({});
        return exitCode;
    }
    const std::filesystem::path csvFile = LocalPath(options.csvFile);
    // No scanned island, by any name, is overwritten by the cells (as texture-use refuses).
    std::vector<std::filesystem::path> inputs(scan.files.begin(), scan.files.end());
    // The paths as given are added too, so names that are folders or were refused are also
    // compared with the CSV file.
    for (const std::string& path : options.paths) {
        inputs.push_back(LocalPath(path));
    }
    // Must come before the OutputFile is opened on that name.
    if (OutputRefused(csvFile, inputs)) {
        return ExitFileError;
    }
    try {
        Platform::OutputFile file(csvFile);
        WriteCells(scan.files, found, options.form,
                   [&file](std::string_view piece) { file.Write(piece.data(), piece.size()); });
        // Reached after the last piece is written; an IoError from a write leaves the file
        // uncommitted.
        file.Commit();
    } catch (const Platform::IoError& error) {
        return FileError(csvFile, error.reason());
    }
    return exitCode;
}

} // namespace Cli
