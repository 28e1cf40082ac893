// quarnite-cli upgrade-check PATH... [--json]
#include "cli_commands.h"

#include "islandviews/island_files.h"
#include "texarchive/archive_upgrade.h"
#include "texglobals/io_error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli upgrade-check PATH... [--json]");

} // namespace

int RunUpgradeCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Reports, for each island, whether it holds tiles that texture archive "
                                     "version 2 changes, in the lines "
                                     "the window's upgrade to version 2 writes. Each PATH is an island file "
                                     "or a folder searched at any depth "
                                     "for *.scp files. No file is changed.");
    parser.addHelpOption();
    parser.addPositionalArgument("PATH", "Island files or folders.", "PATH...");
    const QCommandLineOption jsonOption(
        "json", "Print {\"islands\": [{\"file\": ..., \"findings\": [\"moved\", \"cleared\"]}]} instead.");
    parser.addOption(jsonOption);
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, "quarnite-cli upgrade-check");
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return UsageError("upgrade-check: missing PATH", Usage);
    }
    const bool json = parser.isSet(jsonOption);
    const QStringList mainStrings = MainStringsBesideProgram();
    if (!json && mainStrings.isEmpty()) {
        return FileError(MainStringsFile(), "cannot be read; it belongs beside the program");
    }

    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(paths);
    if (scan.files.empty()) {
        WriteStderr(MainStringBesideProgram(193, "No island files were found.") + QLatin1Char('\n'));
        return ExitFileError;
    }
    QJsonArray results;
    for (const std::filesystem::path& path : scan.files) {
        const QString island = IslandViews::ShownPath(path);
        const std::string name = TexArchive::UpgradeDisplayName(island.toStdString());
        // As in the window, an island's first line stands before it is read.
        if (!json) {
            WriteStdout((ReportText(mainStrings, TexArchive::IslandCheckStartLine(name)) + QLatin1Char('\n'))
                            .toStdString());
        }
        std::vector<TexArchive::UpgradeFinding> findings;
        try {
            findings = TexArchive::CheckIslandForUpgrade(path);
        } catch (const TexGlobals::IoError& error) {
            return FileError(island, QString::fromStdString(error.reason()));
        }
        if (json) {
            QJsonArray names;
            for (const TexArchive::UpgradeFinding finding : findings) {
                names.append(QString::fromLatin1(TexArchive::FindingName(finding)));
            }
            results.append(QJsonObject{{"file", island}, {"findings", names}});
        } else {
            QString lines;
            for (const TexArchive::ReportLine& report : TexArchive::IslandCheckEndLines(name, findings)) {
                lines += ReportText(mainStrings, report) + QLatin1Char('\n');
            }
            WriteStdout(lines.toStdString());
        }
    }
    if (json) {
        WriteStdout(
            QJsonDocument(QJsonObject{{"islands", results}}).toJson(QJsonDocument::Indented).toStdString());
    }
    return scan.problems.empty() ? ExitOk : ExitFileError;
}

} // namespace Cli
