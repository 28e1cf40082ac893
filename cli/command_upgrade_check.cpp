// quarnite-cli upgrade-check PATH... [--json]
#include "cli_commands.h"

#include "islandviews/island_files.h"
#include "texarchive/archive_upgrade.h"
#include "platform/io_error.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <vector>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli upgrade-check PATH... [--json]");

QString FindingText(TexArchive::UpgradeFinding finding) {
    switch (finding) {
    case TexArchive::UpgradeFinding::Moved:
        return QStringLiteral("holds tiles of textures that version 2 moves to new IDs");
    case TexArchive::UpgradeFinding::Cleared:
        return QStringLiteral("holds the tile value 52685 (CDCD), which version 2 sets to 0");
    }
    return {};
}

} // namespace

int RunUpgradeCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Reports, for each island, whether it holds tiles that texture archive "
                                     "version 2 changes: one line per finding, or one saying there is none, "
                                     "each led by the island's path. Each PATH is an island file or a folder "
                                     "searched at any depth for *.scp files. No file is changed.");
    parser.addHelpOption();
    parser.addPositionalArgument("PATH", "Island files or folders.", "PATH...");
    const QCommandLineOption jsonOption(
        "json", "Print {\"islands\": [{\"file\": ..., \"findings\": [\"moved\", \"cleared\"]}]} instead.");
    parser.addOption(jsonOption);
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        return UsageError("missing PATH", Usage);
    }
    const bool json = parser.isSet(jsonOption);

    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(paths);
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    if (scan.files.empty() && scan.problems.empty()) {
        return CommandError("upgrade-check", "no island files found");
    }
    QJsonArray results;
    for (const std::filesystem::path& path : scan.files) {
        std::vector<TexArchive::UpgradeFinding> findings;
        try {
            findings = TexArchive::CheckIslandForUpgrade(path);
        } catch (const Platform::IoError& error) {
            return FileError(path, QString::fromStdString(error.reason()));
        }
        if (json) {
            QJsonArray names;
            for (const TexArchive::UpgradeFinding finding : findings) {
                names.append(QString::fromLatin1(TexArchive::FindingName(finding)));
            }
            results.append(QJsonObject{{"file", IslandViews::ShownPath(path)}, {"findings", names}});
            continue;
        }
        // One line per finding, or one saying there is none, each led by the island's path.
        const QString island = ShownName(path);
        QString lines;
        for (const TexArchive::UpgradeFinding finding : findings) {
            lines += island + ": " + FindingText(finding) + "\n";
        }
        if (findings.empty()) {
            lines += island + ": nothing that version 2 changes\n";
        }
        WriteStdout(lines.toStdString());
    }
    if (json) {
        WriteStdout(
            QJsonDocument(QJsonObject{{"islands", results}}).toJson(QJsonDocument::Indented).toStdString());
    }
    return scan.problems.empty() ? ExitOk : ExitFileError;
}

} // namespace Cli
