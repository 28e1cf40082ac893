// quarnite-cli textures ARCHIVE [--json]
#include "cli_commands.h"

#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <string_view>

namespace Cli {

namespace {

const QString Usage = QStringLiteral("quarnite-cli textures ARCHIVE [--json]");

QString Display(std::string_view raw) {
    return QString::fromStdString(TexGlobals::ToDisplayText(raw));
}

// A control character in a name would break the line and column structure of the
// table, so names are shown escaped as everywhere; the JSON form keeps the exact text.
std::string TableCell(const std::string& text) {
    return EscapedName(text);
}

// Output goes out row by row: a hostile archive's table can run to a gigabyte of text
// (every name overlapping the records after it), which need not sit in memory.
void Print(std::string_view text) {
    WriteStdout(text, false);
}

void PrintTable(const std::vector<TexArchive::TextureRow>& rows) {
    Print("ID\tName\tTEXTURE\tHEAD\tBODY\tPalette\tOwner\n");
    std::string line;
    for (const TexArchive::TextureRow& row : rows) {
        const auto columns = row.Columns();
        line.clear();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) {
                line += '\t';
            }
            line += TableCell(columns[k]);
        }
        line += '\n';
        Print(line);
    }
}

// The document QJsonDocument writes (indented, keys in order), but each texture object
// is written on its own as soon as it is made.
void PrintJson(const QString& file, const TexGlobals::State& s,
               const std::vector<TexArchive::TextureRow>& rows) {
    QJsonArray palettes;
    for (const auto& palette : s.PaletteList) {
        palettes.append(QJsonObject{{"id", palette->ID}, {"owner", Display(palette->Owner)}});
    }
    const QJsonObject root{
        {"file", IslandViews::ShownText(file)},
        {"version", s.ArchiveVersion},
        {"textureCount", s.TextureCount},
        {"highestTextureId", s.HighestTextureID},
        {"paletteCount", s.PaletteCount},
        {"textures", QJsonArray()},
        {"palettes", palettes},
    };
    const QByteArray document = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Values are escaped, so this line break and indentation occur only around the key.
    const QByteArray emptyTextures = "\n    \"textures\": [\n    ]";
    const qsizetype at = document.indexOf(emptyTextures);
    if (rows.empty() || at < 0) {
        Print(std::string_view(document.constData(), static_cast<std::size_t>(document.size())));
        return;
    }
    QByteArray head = document.left(at) + "\n    \"textures\": [\n";
    Print(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TexArchive::TextureRow& row = rows[k];
        const QJsonObject texture{
            {"id", row.id},
            {"idText", QString::fromStdString(row.idText)},
            {"name", Display(row.name)},
            {"textureOffset", row.textureOffset},
            {"headOffset", row.headOffset},
            {"bodyOffset", row.bodyOffset},
            {"palette", row.palette},
            {"owner", Display(row.owner)},
        };
        const QByteArray alone = QJsonDocument(texture).toJson(QJsonDocument::Indented);
        // Inside the array every line of the object is indented by two more levels.
        QByteArray nested;
        nested.reserve(alone.size() + 200);
        for (const QByteArray& line : alone.trimmed().split('\n')) {
            nested += nested.isEmpty() ? "        " : "\n        ";
            nested += line;
        }
        nested += k + 1 < rows.size() ? ",\n" : "";
        Print(std::string_view(nested.constData(), static_cast<std::size_t>(nested.size())));
    }
    const QByteArray tail = "\n    ]" + document.mid(at + emptyTextures.size());
    Print(std::string_view(tail.constData(), static_cast<std::size_t>(tail.size())));
}

} // namespace

int RunTextures(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lists the textures of a texture archive, one tab-separated line each "
        "(control characters in names and owners escaped: \\n, \\t, \\\\, \\xHH).");
    parser.addHelpOption();
    parser.addOption({"json", "Print the archive's textures, palettes and counters as JSON."});
    parser.addPositionalArgument("ARCHIVE", "The texture archive to read.");
    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText(), Usage);
    }
    if (WantsHelp(parser)) {
        return ShowHelp(parser, Usage);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        return UsageError(positional.isEmpty() ? "missing ARCHIVE" : "too many arguments", Usage);
    }
    const QString file = positional.front();

    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    const auto loaded = LoadArchiveOrReport(*state, file);
    if (!loaded) {
        return ExitFileError;
    }
    const std::vector<TexArchive::TextureRow>& rows = *loaded;
    if (parser.isSet("json")) {
        PrintJson(file, *state, rows);
    } else {
        PrintTable(rows);
    }
    WriteStdout({});
    return ExitOk;
}

} // namespace Cli
