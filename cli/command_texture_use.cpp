// quarnite-cli texture-use PATH... [--csv FILE]
#include "cli_commands.h"

#include "islandviews/csv_text.h"
#include "islandviews/island_files.h"
#include "islandviews/texture_use.h"
#include "texglobals/io_error.h"
#include "texglobals/output_file.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli texture-use PATH... [--csv FILE]");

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
    parser.addPositionalArgument("PATH", "Island files or folders.", "PATH...");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, "quarnite-cli texture-use");
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return UsageError("texture-use: missing PATH", Usage);
    }

    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(positional);
    std::vector<std::string> paths(scan.files.begin(), scan.files.end());
    const IslandViews::TextureUseResult result = IslandViews::CountTextureUse(paths);
    const int exitCode = scan.problems.empty() ? ExitOk : ExitFileError;
    if (result.outcome.failure) {
        return FileError(QFile::decodeName(QByteArray::fromStdString(result.outcome.failure->file)),
                         QString::fromStdString(result.outcome.failure->reason));
    }

    QString problems;
    for (std::size_t index : result.problemIslands) {
        problems += IslandViews::ShownPath(scan.files[index].filename()) +
                    QStringLiteral(": uses a texture identical to another one\n");
    }
    WriteStderr(problems);

    const std::string table =
        IslandViews::CsvText(IslandViews::TextureUseCells(IslandViews::TextureUseRows(result.counts)));
    if (!parser.isSet(csvOption)) {
        WriteStdout(table);
        return exitCode;
    }
    const QString csvFile = parser.value(csvOption);
    try {
        TexGlobals::WriteFileWhole(LocalPath(csvFile), reinterpret_cast<const uint8_t*>(table.data()),
                                   table.size());
    } catch (const TexGlobals::IoError& error) {
        return FileError(csvFile, QString::fromStdString(error.reason()));
    }
    return exitCode;
}

} // namespace Cli
