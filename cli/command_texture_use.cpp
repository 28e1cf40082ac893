// quarnite-cli texture-use PATH... [--by-island] [--csv FILE | --json]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"

#include "islandviews/csv_text.h"
#include "islandviews/island_files.h"
#include "islandviews/texture_use.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

#include <filesystem>
#include <optional>

namespace Cli {

namespace {

// Counts the tiles that use each texture over a set of islands and gives the counts as
// comma-separated text or JSON, summed up or per island. RunTextureUse scans the paths, has
// CountTextureUse gather all counts in one result, and lets the options choose which part is
// formatted and where it goes. In that result islandRows runs parallel to the scan's file list and
// problemIslands holds indices into it, so the formatters must get the very list that was counted,
// in the same order. Refused names leave the output in place but change the exit code.
const std::string Usage = ("quarnite-cli texture-use PATH... [--by-island] [--csv FILE | --json]");

struct TextureUseOptions {
    std::vector<std::string> paths;
    bool byIsland = false;
    bool json = false;
    std::optional<std::string> csvFile;
};

std::optional<int> ParseTextureUse(const std::vector<std::string>& arguments, TextureUseOptions& options) {
    CliParser line(
        Usage,
        "Counts how many tiles of the islands use each texture, and each quarter of it, as the window's "
        "texture statistics do. Prints the table as comma-separated text: ID,Total,1,2,3,4, one line per "
        "texture in ascending order. Each PATH is an island file or a folder searched at any depth for "
        "*.scp files. Islands that use a texture identical to another one are named on stderr.");
    const Option csv("csv", "Write the table to FILE instead of printing it.", "FILE");
    const Option json(
        "json",
        "Print {\"islands\": N, \"groups\": [{\"group\": \"0A\", \"total\": T, \"quarters\": [Q1, Q2, Q3, "
        "Q4]}], \"problemIslands\": [file, ...]} instead: N islands counted, the groups in ascending "
        "order, the problem islands as the paths they were found under (nothing on stderr).");
    const Option byIsland(
        "by-island",
        "One row per island and texture instead of the totals: island,group,total,1,2,3,4 (with --json "
        "{\"islands\": [{\"island\": file, \"groups\": [...]}]}). The rows add up to the totals.");
    line.AddOption(csv);
    line.AddOption(json);
    line.AddOption(byIsland);
    line.AddRepeatedArgument({"PATH", "Island files or folders.", "PATH..."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    // The parser accepts each option by itself, so the clash is caught here; --by-island goes with
    // either of them.
    if (line.IsSet(csv) && line.IsSet(json)) {
        return line.UsageError("--csv and --json exclude each other");
    }
    options = {line.Arguments(), line.IsSet(byIsland), line.IsSet(json), std::nullopt};
    // Tests whether the option was given, not whether its value is empty; an unset csvFile is what
    // later sends the table to standard output.
    if (line.IsSet(csv)) {
        options.csvFile = line.Value(csv);
    }
    return std::nullopt;
}

// One row per island and group: island,group,total,1,2,3,4, the island by its path.
std::vector<std::vector<std::string>> ByIslandCells(const std::vector<std::filesystem::path>& islands,
                                                    const IslandViews::TextureUseResult& result) {
    std::vector<std::vector<std::string>> cells = {{"island", "group", "total", "1", "2", "3", "4"}};
    // One index serves both lists, so islands must have at least as many entries as islandRows.
    for (std::size_t i = 0; i < result.islandRows.size(); ++i) {
        const std::string island = Platform::NameBytes(islands[i]);
        const auto rows = IslandViews::TextureUseCells(result.islandRows[i]);
        // Row 0 of the cells is their own header and is skipped, since the table already has one.
        // An island without group rows adds no line.
        for (std::size_t r = 1; r < rows.size(); ++r) {
            // The new row starts as one cell, the island, and the six group cells follow: "a.scp"
            // and 0A,10,4,3,2,1 make the seven cells the header names. The reference is good only
            // until the next emplace_back, which may move the rows.
            std::vector<std::string>& line = cells.emplace_back(1, island);
            line.insert(line.end(), rows[r].begin(), rows[r].end());
        }
    }
    return cells;
}

// One JSON object per group row: the group as the table names it, its total and quarters.
nlohmann::json GroupsJson(const std::vector<IslandViews::TextureUseRow>& rows) {
    // Built only for the group names, so JSON and table spell them alike; the counts come from
    // rows and stay numbers instead of text.
    const std::vector<std::vector<std::string>> cells = IslandViews::TextureUseCells(rows);
    nlohmann::json groups = nlohmann::json::array();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        nlohmann::json quarters = nlohmann::json::array();
        // counts[0] is the total and counts[1] to counts[4] are the quarters, hence the start at
        // 1.
        for (std::size_t kind = 1; kind <= 4; ++kind) {
            quarters.push_back(rows[r].counts[kind]);
        }
        // The cells carry a header row that rows lacks, so the name of rows[0] stands in
        // cells[1][0].
        groups.push_back({{"group", cells[r + 1][0]}, {"total", rows[r].counts[0]}, {"quarters", quarters}});
    }
    return groups;
}

// The groups of each island in the form of the totals' JSON.
nlohmann::json ByIslandJson(const std::vector<std::filesystem::path>& islands,
                            const IslandViews::TextureUseResult& result) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < result.islandRows.size(); ++i) {
        list.push_back({{"island", JsonName(islands[i])}, {"groups", GroupsJson(result.islandRows[i])}});
    }
    return {{"islands", list}};
}

// The same counts as the table, and the problem islands by the paths they were found under.
nlohmann::json TextureUseJson(const std::vector<std::filesystem::path>& islands,
                              const IslandViews::TextureUseResult& result) {
    // The totals come as raw counts and must pass through TextureUseRows first; the per-island
    // lists are rows already.
    const nlohmann::json groups = GroupsJson(IslandViews::TextureUseRows(result.counts));
    nlohmann::json problems = nlohmann::json::array();
    for (std::size_t index : result.problemIslands) {
        problems.push_back(JsonName(islands[index]));
    }
    // The number of islands is the length of the file list; a failed count has ended the command
    // before this, so it never covers a run cut short.
    return {{"islands", islands.size()}, {"groups", groups}, {"problemIslands", problems}};
}

// Writes the table into csvFile, which may be none of the islands or the paths they were
// found under; prints the message and returns false when it is refused or fails.
bool WriteCsvFile(const std::filesystem::path& csvFile, const std::string& table,
                  const std::vector<std::string>& paths, const std::vector<std::filesystem::path>& islands) {
    // The found files alone would not do: a folder given as PATH is not among them, so the names
    // as typed are added as well.
    std::vector<std::filesystem::path> inputs(islands.begin(), islands.end());
    for (const std::string& path : paths) {
        inputs.push_back(LocalPath(path));
    }
    if (OutputRefused(csvFile, inputs)) {
        return false;
    }
    try {
        // The size is passed explicitly and the text goes out as bytes, just as CsvText built it.
        Platform::WriteFileWhole(csvFile, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    } catch (const Platform::IoError& error) {
        FileError(csvFile, error.reason());
        return false;
    }
    return true;
}

} // namespace

int RunTextureUse(const std::vector<std::string>& arguments) {
    TextureUseOptions options;
    if (const auto done = ParseTextureUse(arguments, options)) {
        return *done;
    }
    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(options.paths);
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    const IslandViews::TextureUseResult result = IslandViews::CountTextureUse(scan.files);
    // Worked out once for the three ways to finish: JSON, the printed table and the file.
    const int exitCode = scan.problems.empty() ? ExitOk : ExitFileError;
    if (result.outcome.failure) {
        return FileError(std::filesystem::path(result.outcome.failure->file), result.outcome.failure->reason);
    }
    // Leaves before the problem lines are built, which keeps them off stderr in both JSON forms.
    if (options.json) {
        WriteStdout(JsonDocument(options.byIsland ? ByIslandJson(scan.files, result)
                                                  : TextureUseJson(scan.files, result)));
        return exitCode;
    }
    std::string problems;
    for (std::size_t index : result.problemIslands) {
        problems +=
            "quarnite-cli: " + ShownName(scan.files[index]) + ": uses a texture identical to another one\n";
    }
    // Sent ahead of the table and apart from it, so redirected output holds nothing but the table.
    WriteStderr(problems);
    // Both branches give a header row followed by data rows, so one CsvText call serves the two
    // forms.
    const std::string table = IslandViews::CsvText(
        options.byIsland ? ByIslandCells(scan.files, result)
                         : IslandViews::TextureUseCells(IslandViews::TextureUseRows(result.counts)));
    if (!options.csvFile) {
        WriteStdout(table);
        return exitCode;
    }
    // A failed write overrides exitCode, but a good one does not clear it: with some names refused
    // the file is written and the command still ends with ExitFileError.
    return WriteCsvFile(LocalPath(*options.csvFile), table, options.paths, scan.files) ? exitCode
                                                                                       : ExitFileError;
}

} // namespace Cli
