// quarnite-cli island ISLAND [--archive ARCHIVE]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"

#include "inselstuff/island_file.h"
#include "inselstuff/settlement_read.h"
#include "islandviews/island_open.h"
#include "platform/io_error.h"
#include "texarchive/archive_reader.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace Cli {

namespace {

// Opens one island in a State and prints a single JSON object built from the resulting report. The
// island is checked first, then the optional archive is loaded, and then the island is opened in
// the same State, so that the archive's textures are there to name the island's. Small builders
// each turn one list of the report into JSON, and ReportJson joins them. The object is written as
// the last step, so a failure before it leaves no half-printed JSON.
const std::string Usage = ("quarnite-cli island ISLAND [--archive ARCHIVE]");

struct IslandOptions {
    std::string island;
    // Left empty without --archive, which is not the same as an empty name: RunIsland uses this to
    // decide whether to load an archive and how to fill "inArchive".
    std::optional<std::string> archive; // names the island's textures when given
};

// An empty result means go on; a number is the exit code to end with.
std::optional<int> ParseIsland(const std::vector<std::string>& arguments, IslandOptions& options) {
    CliParser line(Usage,
                   "Opens an island as the window does and prints what it is made of as one JSON object: "
                   "size, climate, textures, mining sites, deposits, buildings, animals, players, cities, "
                   "crops and the progress lines.");
    const Option archive("archive", "The texture archive that names the island's textures.", "ARCHIVE");
    line.AddOption(archive);
    line.AddArgument({"ISLAND", "The island file (*.scp) to open."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    options.island = line.Arguments().front();
    if (line.IsSet(archive)) {
        options.archive = line.Value(archive);
    }
    return std::nullopt;
}

nlohmann::json TexturesJson(const IslandViews::IslandReport& report, bool withArchive) {
    // Starts as an array so that an island without textures gives [] and not null; the other list
    // builders do the same.
    nlohmann::json textures = nlohmann::json::array();
    for (const IslandViews::IslandTexture& texture : report.textures) {
        // A texture without a name gets null. "inArchive" is null when no archive was given, so
        // false can mean that one was loaded and the texture is not in it.
        textures.push_back({
            {"group", texture.groupHex},
            {"tiles", texture.tiles},
            {"kinds", texture.kinds},
            {"name",
             texture.name ? nlohmann::json(TexGlobals::ToDisplayText(*texture.name)) : nlohmann::json()},
            {"inArchive", withArchive ? nlohmann::json(texture.inArchive) : nlohmann::json()},
        });
    }
    return textures;
}

nlohmann::json MiningSitesJson(const IslandViews::IslandReport& report) {
    nlohmann::json sites = nlohmann::json::array();
    for (const TexGlobals::MineRecord& site : report.miningSites) {
        // The positions are cast to double and so print as floating-point numbers: 3 becomes 3.0.
        sites.push_back({{"orientation", site.Orientation},
                         {"across", static_cast<double>(site.Across)},
                         {"down", static_cast<double>(site.Down)}});
    }
    return sites;
}

nlohmann::json DepositsJson(const IslandViews::IslandReport& report) {
    nlohmann::json deposits = nlohmann::json::array();
    for (const TexGlobals::MineRecord& deposit : report.deposits) {
        // The name is derived from the type code, and the code is kept beside it for readers that
        // prefer the number.
        deposits.push_back({{"name", InselStuff::DepositName(deposit.TypeCode)},
                            {"type", deposit.TypeCode},
                            {"across", static_cast<double>(deposit.Across)},
                            {"down", static_cast<double>(deposit.Down)}});
    }
    return deposits;
}

nlohmann::json CitiesJson(const IslandViews::IslandReport& report) {
    nlohmann::json cities = nlohmann::json::array();
    for (const TexGlobals::CityRecord& city : report.cities) {
        cities.push_back({{"name", TexGlobals::IslandText(city.Name)},
                          {"x", city.XRel},
                          {"y", city.YRel},
                          {"size", city.Size},
                          {"offset", city.FilePosition},
                          {"player", city.Player}});
    }
    return cities;
}

nlohmann::json CropsJson(const IslandViews::IslandReport& report) {
    nlohmann::json crops = nlohmann::json::object();
    // The index c serves both lists, so CropNames must follow the order of report.crops and be at
    // least as long. The names become keys: two equal ones would leave a single entry, with the
    // later value.
    for (std::size_t c = 0; c < report.crops.size(); ++c) {
        crops[TexGlobals::IslandText(TexGlobals::CropNames[c])] = report.crops[c];
    }
    return crops;
}

// The progress lines of the opening, as the window's memo shows them.
nlohmann::json LogJson(const IslandViews::IslandReport& report) {
    nlohmann::json log = nlohmann::json::array();
    for (const TexGlobals::IslandProgress& event : report.log) {
        log.push_back(TexGlobals::IslandProgressLine(event));
    }
    return log;
}

nlohmann::json ReportJson(const std::filesystem::path& file, const IslandViews::IslandReport& report,
                          bool withArchive) {
    // The braces make an object because each element is a pair that starts with a string. This
    // json type sorts its keys, so the output is alphabetical and the order here has no effect.
    // The counts come from their own report fields, not from the lengths of the lists beside them.
    return nlohmann::json{
        {"file", JsonName(file)},
        {"width", report.width},
        {"blockCount", report.blockCount},
        {"climate", report.climate},
        {"textures", TexturesJson(report, withArchive)},
        {"miningSiteCount", report.miningSiteCount},
        {"miningSites", MiningSitesJson(report)},
        {"depositCount", report.depositCount},
        {"deposits", DepositsJson(report)},
        {"buildings", static_cast<int64_t>(report.buildings)},
        {"animals", static_cast<int64_t>(report.animals)},
        {"players", report.players},
        {"cities", CitiesJson(report)},
        {"crops", CropsJson(report)},
        {"log", LogJson(report)},
    };
}

// Opens the island into s as the window does; prints the message and returns nothing
// when it cannot.
std::optional<IslandViews::IslandReport> OpenIslandOrReport(TexGlobals::State& s,
                                                            const std::filesystem::path& file) {
    try {
        // Has to precede the load, so that the island is read into cleared island state.
        TexGlobals::ResetIslandState(s);
        if (!InselStuff::LoadIslandFile(s, file)) {
            // A false result, unlike an exception, carries no reason, so the system's text for a
            // missing file is used.
            FileError(file, std::strerror(ENOENT));
            return std::nullopt;
        }
        return IslandViews::OpenIsland(s, file, true);
    } catch (const Platform::IoError& error) {
        FileError(file, error.reason());
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a file error, so the command ends with a message
        // and an exit code instead of an uncaught exception.
        FileError(file, "not enough memory to read the island");
    }
    // Reached from the two handlers, after their message is printed.
    return std::nullopt;
}

} // namespace

int RunIsland(const std::vector<std::string>& arguments) {
    IslandOptions options;
    if (const auto done = ParseIsland(arguments, options)) {
        return *done;
    }
    const std::filesystem::path island = LocalPath(options.island);
    // Tested before the archive is loaded, so an island that fails here costs no archive read.
    if (!IslandOrReport(island)) {
        return ExitFileError;
    }
    // State holds the island layers; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    // Without --archive the left side is false and nothing is loaded. The load has to come before
    // the island is opened, which works on the same State.
    if (options.archive && !LoadArchiveOrReport(*state, LocalPath(*options.archive))) {
        return ExitFileError;
    }
    const auto report = OpenIslandOrReport(*state, island);
    if (!report) {
        return ExitFileError;
    }
    WriteStdout(JsonDocument(ReportJson(island, *report, options.archive.has_value())));
    return ExitOk;
}

} // namespace Cli
