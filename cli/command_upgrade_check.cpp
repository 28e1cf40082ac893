// quarnite-cli upgrade-check PATH... [--json]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"
#include "messages.h"

#include "islandviews/island_files.h"
#include "platform/io_error.h"
#include "texarchive/archive_upgrade.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace Cli {

namespace {

const std::string Usage = ("quarnite-cli upgrade-check PATH... [--json]");

struct UpgradeCheckOptions {
    std::vector<std::string> paths;
    bool json = false;
};

// A returned value is the exit code the command ends with at once; std::nullopt means go on, and
// only then has options been filled in.
std::optional<int> ParseUpgradeCheck(const std::vector<std::string>& arguments,
                                     UpgradeCheckOptions& options) {
    CliParser line(Usage, "Reports, for each island, whether it holds tiles that texture archive "
                          "version 2 changes: one line per finding, or one saying there is none, "
                          "each led by the island's path. Each PATH is an island file or a folder "
                          "searched at any depth for *.scp files. No file is changed.");
    const Option json(
        "json", "Print {\"islands\": [{\"file\": ..., \"findings\": [\"moved\", \"cleared\"]}]} instead.");
    line.AddRepeatedArgument({"PATH", "Island files or folders.", "PATH..."});
    line.AddOption(json);
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    options = {line.Arguments(), line.IsSet(json)};
    return std::nullopt;
}

// One line per finding, or one saying there is none, each led by the island's path.
std::string FindingLines(const std::filesystem::path& path,
                         const std::vector<TexArchive::UpgradeFinding>& findings) {
    const std::string island = ShownName(path);
    std::string lines;
    for (const TexArchive::UpgradeFinding finding : findings) {
        lines += island + ": " + UpgradeFindingText(finding) + "\n";
    }
    if (findings.empty()) {
        lines += island + ": nothing that version 2 changes\n";
    }
    return lines;
}

// One element of the "islands" list. An island without findings keeps its entry with an empty
// "findings" list, where the text form has a sentence instead.
nlohmann::json FindingsJson(const std::filesystem::path& path,
                            const std::vector<TexArchive::UpgradeFinding>& findings) {
    nlohmann::json names = nlohmann::json::array();
    for (const TexArchive::UpgradeFinding finding : findings) {
        names.push_back(TexArchive::FindingName(finding));
    }
    return {{"file", JsonName(path)}, {"findings", names}};
}

} // namespace

// Scans the paths first, then checks the islands in the order of the scan. The text form writes
// each island's lines as soon as it is checked; the JSON form gathers the results, since they
// belong to a single document.
int RunUpgradeCheck(const std::vector<std::string>& arguments) {
    UpgradeCheckOptions options;
    if (const auto done = ParseUpgradeCheck(arguments, options)) {
        return *done;
    }
    const IslandViews::IslandFileScan scan = FindIslandFilesOrReport(options.paths);
    if (scan.files.empty() && !scan.problems.empty()) {
        return ExitFileError; // every name was refused, each with its message: no result to print
    }
    // An empty scan gets here only when no path raised a problem either, for instance with a
    // folder that holds no *.scp files.
    if (scan.files.empty() && scan.problems.empty()) {
        return CommandError("upgrade-check", "no island files found");
    }
    nlohmann::json results = nlohmann::json::array();
    for (const std::filesystem::path& path : scan.files) {
        std::vector<TexArchive::UpgradeFinding> findings;
        try {
            findings = TexArchive::CheckIslandForUpgrade(path);
        } catch (const Platform::IoError& error) {
            // The first island that cannot be read ends the command, and the islands after it are
            // not checked. Text for the earlier islands has gone out by then; in the JSON form
            // their results are dropped unprinted.
            return FileError(path, error.reason());
        }
        if (options.json) {
            results.push_back(FindingsJson(path, findings));
        } else {
            WriteStdout(FindingLines(path, findings));
        }
    }
    if (options.json) {
        WriteStdout(JsonDocument(nlohmann::json{{"islands", results}}));
    }
    // Results may be incomplete even though they were printed: with two islands checked and one
    // path refused, both appear and the exit code is still ExitFileError.
    return scan.problems.empty() ? ExitOk : ExitFileError;
}

} // namespace Cli
