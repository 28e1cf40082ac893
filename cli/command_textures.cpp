// quarnite-cli textures ARCHIVE [--json]
#include "cli_commands.h"

#include "texarchive/archive_reader.h"
#include "texglobals/io_error.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <new>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli textures ARCHIVE [--json]");

QString Display(const std::string& raw) { return QString::fromStdString(TexGlobals::ToDisplayText(raw)); }

// A control character in a name would break the line and column structure of the
// table; the JSON form keeps the exact text.
std::string TableCell(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

std::string TableText(const std::vector<TexArchive::TextureRow>& rows) {
    std::string out = "ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n";
    for (const TexArchive::TextureRow& row : rows) {
        const auto columns = row.Columns();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) {
                out += '\t';
            }
            out += TableCell(columns[k]);
        }
        out += '\n';
    }
    return out;
}

std::string JsonText(const QString& file, const TexGlobals::State& s,
                     const std::vector<TexArchive::TextureRow>& rows) {
    QJsonArray textures;
    for (const TexArchive::TextureRow& row : rows) {
        textures.append(QJsonObject{
            {"id", row.id},
            {"idText", QString::fromStdString(row.idText)},
            {"name", Display(row.name)},
            {"textureOffset", row.textureOffset},
            {"headOffset", row.headOffset},
            {"bodyOffset", row.bodyOffset},
            {"palette", row.palette},
            {"owner", Display(row.owner)},
        });
    }
    QJsonArray palettes;
    for (const auto& palette : s.PaletteList) {
        palettes.append(QJsonObject{{"id", palette->ID}, {"owner", Display(palette->Owner)}});
    }
    const QJsonObject root{
        {"file", file},
        {"version", s.ArchiveVersion},
        {"textureCount", s.TextureCount},
        {"highestTextureId", s.HighestTextureID},
        {"paletteCount", s.PaletteCount},
        {"textures", textures},
        {"palettes", palettes},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

int RunTextures(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Lists the textures of a texture archive, one tab-separated line each "
                                     "(control characters in names and owners shown as spaces).");
    parser.addHelpOption();
    parser.addOption({"json", "Print the archive's textures, palettes and counters as JSON."});
    parser.addPositionalArgument("ARCHIVE", "The texture archive to read.");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (parser.isSet("help")) {
        return ShowHelp(parser, "quarnite-cli textures");
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "textures: missing ARCHIVE" : "textures: too many arguments",
                          Usage);
    }
    const QString file = positional.front();

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    std::vector<TexArchive::TextureRow> rows;
    try {
        rows = TexArchive::LoadArchive(*state, LocalPath(file));
    } catch (const TexGlobals::IoError& error) {
        return FileError(file, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        return FileError(file, "not enough memory to read the archive");
    }
    WriteStdout(parser.isSet("json") ? JsonText(file, *state, rows) : TableText(rows));
    return ExitOk;
}

} // namespace Cli
