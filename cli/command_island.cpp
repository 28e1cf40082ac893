// quarnite-cli island ISLAND [--archive ARCHIVE]
#include "cli_commands.h"
#include "cli_parser.h"

#include "inselstuff/island_file.h"
#include "inselstuff/settlement_read.h"
#include "islandviews/island_open.h"
#include "platform/io_error.h"
#include "texarchive/archive_reader.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli island ISLAND [--archive ARCHIVE]");

struct IslandOptions {
    QString island;
    std::optional<QString> archive; // names the island's textures when given
};

std::optional<int> ParseIsland(const QStringList& arguments, IslandOptions& options) {
    CliParser line(Usage,
                   "Opens an island as the window does and prints what it is made of as one JSON object: "
                   "size, climate, textures, mining sites, deposits, buildings, animals, players, cities, "
                   "crops and the progress lines.");
    const QCommandLineOption archive("archive", "The texture archive that names the island's textures.",
                                     "ARCHIVE");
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

QJsonArray TexturesJson(const IslandViews::IslandReport& report, bool withArchive) {
    QJsonArray textures;
    for (const IslandViews::IslandTexture& texture : report.textures) {
        QJsonArray kinds;
        for (uint32_t k : texture.kinds) {
            kinds.append(static_cast<qint64>(k));
        }
        textures.append(QJsonObject{
            {"group", QString::fromStdString(texture.groupHex)},
            {"tiles", static_cast<qint64>(texture.tiles)},
            {"kinds", kinds},
            {"name", texture.name
                         ? QJsonValue(QString::fromStdString(TexGlobals::ToDisplayText(*texture.name)))
                         : QJsonValue(QJsonValue::Null)},
            {"inArchive", withArchive ? QJsonValue(texture.inArchive) : QJsonValue(QJsonValue::Null)},
        });
    }
    return textures;
}

QJsonArray MiningSitesJson(const IslandViews::IslandReport& report) {
    QJsonArray sites;
    for (const TexGlobals::MineRecord& site : report.miningSites) {
        sites.append(QJsonObject{{"orientation", site.Orientation},
                                 {"across", static_cast<double>(site.Across)},
                                 {"down", static_cast<double>(site.Down)}});
    }
    return sites;
}

QJsonArray DepositsJson(const IslandViews::IslandReport& report) {
    QJsonArray deposits;
    for (const TexGlobals::MineRecord& deposit : report.deposits) {
        deposits.append(
            QJsonObject{{"name", QString::fromStdString(InselStuff::DepositName(deposit.TypeCode))},
                        {"type", static_cast<qint64>(deposit.TypeCode)},
                        {"across", static_cast<double>(deposit.Across)},
                        {"down", static_cast<double>(deposit.Down)}});
    }
    return deposits;
}

QJsonArray CitiesJson(const IslandViews::IslandReport& report) {
    QJsonArray cities;
    for (const TexGlobals::CityRecord& city : report.cities) {
        cities.append(QJsonObject{{"name", QString::fromStdString(TexGlobals::IslandText(city.Name))},
                                  {"x", city.XRel},
                                  {"y", city.YRel},
                                  {"size", static_cast<qint64>(city.Size)},
                                  {"offset", city.FilePosition},
                                  {"player", city.Player}});
    }
    return cities;
}

QJsonObject CropsJson(const IslandViews::IslandReport& report) {
    QJsonObject crops;
    for (std::size_t c = 0; c < report.crops.size(); ++c) {
        crops.insert(QString::fromStdString(TexGlobals::IslandText(TexGlobals::CropNames[c])),
                     report.crops[c]);
    }
    return crops;
}

// The progress lines of the opening, as the window's memo shows them.
QJsonArray LogJson(const IslandViews::IslandReport& report) {
    QJsonArray log;
    for (const TexGlobals::IslandProgress& event : report.log) {
        log.append(QString::fromStdString(TexGlobals::IslandProgressLine(event)));
    }
    return log;
}

QJsonObject ReportJson(const QString& file, const IslandViews::IslandReport& report, bool withArchive) {
    return QJsonObject{
        {"file", JsonName(file)},
        {"width", report.width},
        {"blockCount", report.blockCount},
        {"climate", report.climate},
        {"textures", TexturesJson(report, withArchive)},
        {"miningSiteCount", report.miningSiteCount},
        {"miningSites", MiningSitesJson(report)},
        {"depositCount", report.depositCount},
        {"deposits", DepositsJson(report)},
        {"buildings", static_cast<qint64>(report.buildings)},
        {"animals", static_cast<qint64>(report.animals)},
        {"players", report.players},
        {"cities", CitiesJson(report)},
        {"crops", CropsJson(report)},
        {"log", LogJson(report)},
    };
}

// Opens the island into s as the window does; prints the message and returns nothing
// when it cannot.
std::optional<IslandViews::IslandReport> OpenIslandOrReport(TexGlobals::State& s, const QString& file) {
    try {
        TexGlobals::ResetIslandState(s);
        if (!InselStuff::LoadIslandFile(s, LocalPath(file))) {
            FileError(file, QString::fromLocal8Bit(std::strerror(ENOENT)));
            return std::nullopt;
        }
        return IslandViews::OpenIsland(s, LocalPath(file), true);
    } catch (const Platform::IoError& error) {
        FileError(file, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        FileError(file, "not enough memory to read the island");
    }
    return std::nullopt;
}

} // namespace

int RunIsland(const QStringList& arguments) {
    IslandOptions options;
    if (const auto done = ParseIsland(arguments, options)) {
        return *done;
    }
    if (!IslandOrReport(options.island)) {
        return ExitFileError;
    }
    // State holds the island layers; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (options.archive && !LoadArchiveOrReport(*state, *options.archive)) {
        return ExitFileError;
    }
    const auto report = OpenIslandOrReport(*state, options.island);
    if (!report) {
        return ExitFileError;
    }
    WriteStdout(QJsonDocument(ReportJson(options.island, *report, options.archive.has_value()))
                    .toJson(QJsonDocument::Indented)
                    .toStdString());
    return ExitOk;
}

} // namespace Cli
