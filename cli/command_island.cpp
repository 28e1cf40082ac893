// quarnite-cli island ISLAND [--archive ARCHIVE]
#include "cli_commands.h"

#include "inselstuff/island_file.h"
#include "inselstuff/settlement_read.h"
#include "islandviews/island_open.h"
#include "texarchive/archive_reader.h"
#include "platform/io_error.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli island ISLAND [--archive ARCHIVE]");

QJsonObject ReportJson(const QString& file, const IslandViews::IslandReport& report, bool withArchive) {
    QJsonArray textures;
    for (const IslandViews::IslandTexture& texture : report.textures) {
        QJsonArray kinds;
        for (uint32_t k : texture.kinds) {
            kinds.append(static_cast<qint64>(k));
        }
        QJsonObject entry{
            {"group", QString::fromStdString(texture.groupHex)},
            {"tiles", static_cast<qint64>(texture.tiles)},
            {"kinds", kinds},
            {"name", texture.name
                         ? QJsonValue(QString::fromStdString(TexGlobals::ToDisplayText(*texture.name)))
                         : QJsonValue(QJsonValue::Null)},
            {"inArchive", withArchive ? QJsonValue(texture.inArchive) : QJsonValue(QJsonValue::Null)},
        };
        textures.append(entry);
    }
    QJsonArray sites;
    for (const TexGlobals::MineRecord& site : report.miningSites) {
        sites.append(QJsonObject{{"orientation", site.Orientation},
                                 {"across", static_cast<double>(site.Across)},
                                 {"down", static_cast<double>(site.Down)}});
    }
    QJsonArray deposits;
    for (const TexGlobals::MineRecord& deposit : report.deposits) {
        deposits.append(
            QJsonObject{{"name", QString::fromStdString(InselStuff::DepositName(deposit.TypeCode))},
                        {"type", static_cast<qint64>(deposit.TypeCode)},
                        {"across", static_cast<double>(deposit.Across)},
                        {"down", static_cast<double>(deposit.Down)}});
    }
    QJsonArray cities;
    for (const TexGlobals::CityRecord& city : report.cities) {
        cities.append(QJsonObject{{"name", QString::fromStdString(TexGlobals::IslandText(city.Name))},
                                  {"x", city.XRel},
                                  {"y", city.YRel},
                                  {"size", static_cast<qint64>(city.Size)},
                                  {"offset", city.FilePosition},
                                  {"player", city.Player}});
    }
    QJsonObject crops;
    for (std::size_t c = 0; c < report.crops.size(); ++c) {
        crops.insert(QString::fromStdString(TexGlobals::IslandText(TexGlobals::CropNames[c])),
                     report.crops[c]);
    }
    QJsonArray log;
    for (const std::string& line : report.log) {
        log.append(QString::fromStdString(line));
    }
    return QJsonObject{
        {"file", IslandViews::ShownText(file)},
        {"width", report.width},
        {"blockCount", report.blockCount},
        {"climate", report.climate},
        {"textures", textures},
        {"miningSiteCount", report.miningSiteCount},
        {"miningSites", sites},
        {"depositCount", report.depositCount},
        {"deposits", deposits},
        {"buildings", static_cast<qint64>(report.buildings)},
        {"animals", static_cast<qint64>(report.animals)},
        {"players", report.players},
        {"cities", cities},
        {"crops", crops},
        {"log", log},
    };
}

} // namespace

int RunIsland(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Opens an island as the window does and prints what it is made of as one JSON object: size, "
        "climate, textures, mining sites, deposits, buildings, animals, players, cities, crops and the "
        "progress lines.");
    parser.addHelpOption();
    parser.addOption({"archive", "The texture archive that names the island's textures.", "ARCHIVE"});
    parser.addPositionalArgument("ISLAND", "The island file (*.scp) to open.");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "missing ISLAND" : "too many arguments", Usage);
    }
    const QString file = positional.front();
    const bool withArchive = parser.isSet("archive");
    if (!IslandOrReport(file)) {
        return ExitFileError;
    }

    // State holds the island layers; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    if (withArchive) {
        const QString archive = parser.value("archive");
        if (!LoadArchiveOrReport(*state, archive)) {
            return ExitFileError;
        }
    }
    IslandViews::IslandReport report;
    try {
        TexGlobals::ResetIslandState(*state);
        if (!InselStuff::LoadIslandFile(*state, LocalPath(file))) {
            return FileError(file, QString::fromLocal8Bit(std::strerror(ENOENT)));
        }
        report = IslandViews::OpenIsland(*state, LocalPath(file), true);
    } catch (const Platform::IoError& error) {
        return FileError(file, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        return FileError(file, "not enough memory to read the island");
    }
    WriteStdout(
        QJsonDocument(ReportJson(file, report, withArchive)).toJson(QJsonDocument::Indented).toStdString());
    return ExitOk;
}

} // namespace Cli
