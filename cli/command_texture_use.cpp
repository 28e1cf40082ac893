// quarnite-cli texture-use PATH... [--by-island] [--csv FILE | --json]
#include "cli_commands.h"

#include "islandviews/csv_text.h"
#include "islandviews/island_files.h"
#include "islandviews/texture_use.h"
#include "platform/io_error.h"
#include "platform/output_file.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli texture-use PATH... [--by-island] [--csv FILE | --json]");

// One row per island and group: island,group,total,1,2,3,4, the island by its path.
std::vector<std::vector<std::string>> ByIslandCells(const std::vector<std::filesystem::path>& islands,
                                                    const IslandViews::TextureUseResult& result) {
    std::vector<std::vector<std::string>> cells = {{"island", "group", "total", "1", "2", "3", "4"}};
    for (std::size_t i = 0; i < result.islandRows.size(); ++i) {
        const std::string island = IslandViews::ShownPath(islands[i]).toStdString();
        const auto rows = IslandViews::TextureUseCells(result.islandRows[i]);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            std::vector<std::string>& line = cells.emplace_back(1, island);
            line.insert(line.end(), rows[r].begin(), rows[r].end());
        }
    }
    return cells;
}

// One JSON object per group row: the group as the table names it, its total and quarters.
QJsonArray GroupsJson(const std::vector<IslandViews::TextureUseRow>& rows) {
    const std::vector<std::vector<std::string>> cells = IslandViews::TextureUseCells(rows);
    QJsonArray groups;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QJsonArray quarters;
        for (std::size_t kind = 1; kind <= 4; ++kind) {
            quarters.append(static_cast<qint64>(rows[r].counts[kind]));
        }
        groups.append(QJsonObject{{"group", QString::fromStdString(cells[r + 1][0])},
                                  {"total", static_cast<qint64>(rows[r].counts[0])},
                                  {"quarters", quarters}});
    }
    return groups;
}

// The groups of each island in the form of the totals' JSON.
QJsonObject ByIslandJson(const std::vector<std::filesystem::path>& islands,
                         const IslandViews::TextureUseResult& result) {
    QJsonArray list;
    for (std::size_t i = 0; i < result.islandRows.size(); ++i) {
        list.append(QJsonObject{{"island", IslandViews::ShownPath(islands[i])},
                                {"groups", GroupsJson(result.islandRows[i])}});
    }
    return QJsonObject{{"islands", list}};
}

// The same counts as the table, and the problem islands by the paths they were found under.
QJsonObject TextureUseJson(const std::vector<std::filesystem::path>& islands,
                           const IslandViews::TextureUseResult& result) {
    const QJsonArray groups = GroupsJson(IslandViews::TextureUseRows(result.counts));
    QJsonArray problems;
    for (std::size_t index : result.problemIslands) {
        problems.append(IslandViews::ShownPath(islands[index]));
    }
    return QJsonObject{
        {"islands", static_cast<qint64>(islands.size())}, {"groups", groups}, {"problemIslands", problems}};
}

} // namespace

int RunTextureUse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Counts how many tiles of the islands use each texture, and each quarter of it, as the window's "
        "texture statistics do. Prints the table as comma-separated text: ID,Total,1,2,3,4, one line per "
        "texture in ascending order. Each PATH is an island file or a folder searched at any depth for "
        "*.scp files. Islands that use a texture identical to another one are named on stderr.");
    parser.addHelpOption();
    const QCommandLineOption csvOption("csv", "Write the table to FILE instead of printing it.", "FILE");
    parser.addOption(csvOption);
    const QCommandLineOption jsonOption(
        "json",
        "Print {\"islands\": N, \"groups\": [{\"group\": \"0A\", \"total\": T, \"quarters\": [Q1, Q2, Q3, "
        "Q4]}], \"problemIslands\": [file, ...]} instead: N islands counted, the groups in ascending "
        "order, the problem islands as the paths they were found under (nothing on stderr).");
    parser.addOption(jsonOption);
    const QCommandLineOption byIslandOption(
        "by-island",
        "One row per island and texture instead of the totals: island,group,total,1,2,3,4 (with --json "
        "{\"islands\": [{\"island\": file, \"groups\": [...]}]}). The rows add up to the totals.");
    parser.addOption(byIslandOption);
    parser.addPositionalArgument("PATH", "Island files or folders.", "PATH...");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return UsageError("missing PATH", Usage);
    }
    if (parser.isSet(csvOption) && parser.isSet(jsonOption)) {
        return UsageError("--csv and --json exclude each other", Usage);
    }

    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(positional);
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    std::vector<std::string> paths(scan.files.begin(), scan.files.end());
    const IslandViews::TextureUseResult result = IslandViews::CountTextureUse(paths);
    const int exitCode = scan.problems.empty() ? ExitOk : ExitFileError;
    if (result.outcome.failure) {
        return FileError(std::filesystem::path(result.outcome.failure->file),
                         QString::fromStdString(result.outcome.failure->reason));
    }

    const bool byIsland = parser.isSet(byIslandOption);
    if (parser.isSet(jsonOption)) {
        const QJsonObject json =
            byIsland ? ByIslandJson(scan.files, result) : TextureUseJson(scan.files, result);
        WriteStdout(QJsonDocument(json).toJson(QJsonDocument::Indented).toStdString());
        return exitCode;
    }
    QString problems;
    for (std::size_t index : result.problemIslands) {
        problems += "quarnite-cli: " + ShownName(scan.files[index]) +
                    QStringLiteral(": uses a texture identical to another one\n");
    }
    WriteStderr(problems);

    const std::string table = IslandViews::CsvText(
        byIsland ? ByIslandCells(scan.files, result)
                 : IslandViews::TextureUseCells(IslandViews::TextureUseRows(result.counts)));
    if (!parser.isSet(csvOption)) {
        WriteStdout(table);
        return exitCode;
    }
    const QString csvFile = parser.value(csvOption);
    std::vector<std::filesystem::path> inputs(scan.files.begin(), scan.files.end());
    for (const QString& path : positional) {
        inputs.push_back(LocalPath(path));
    }
    if (OutputRefused(csvFile, inputs)) {
        return ExitFileError;
    }
    try {
        Platform::WriteFileWhole(LocalPath(csvFile), reinterpret_cast<const uint8_t*>(table.data()),
                                   table.size());
    } catch (const Platform::IoError& error) {
        return FileError(csvFile, QString::fromStdString(error.reason()));
    }
    return exitCode;
}

} // namespace Cli
