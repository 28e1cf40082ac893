// quarnite-cli textures ARCHIVE [--json]
#include "cli_commands.h"
#include "cli_parser.h"
#include "json_printer.h"

#include "texarchive/archive_reader.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Cli {

namespace {

const std::string Usage = ("quarnite-cli textures ARCHIVE [--json]");

struct TexturesOptions {
    std::string archive;
    bool json = false;
};

std::optional<int> ParseTextures(const std::vector<std::string>& arguments, TexturesOptions& options) {
    CliParser line(Usage, "Lists the textures of a texture archive, one tab-separated line each "
                          "(control characters in names and owners escaped: \\n, \\t, \\\\, \\xHH).");
    const Option json("json", "Print the archive's textures, palettes and counters as JSON.");
    line.AddOption(json);
    line.AddArgument({"ARCHIVE", "The texture archive to read."});
    if (const auto done = line.Parse(arguments)) {
        return done;
    }
    options = {line.Arguments().front(), line.IsSet(json)};
    return std::nullopt;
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

// The whole document, but each texture object is written on its own as soon as it is made.
void PrintJson(const std::string& file, const TexGlobals::State& s,
               const std::vector<TexArchive::TextureRow>& rows) {
    nlohmann::json palettes = nlohmann::json::array();
    for (const auto& palette : s.PaletteList) {
        palettes.push_back({{"id", palette->ID}, {"owner", TexGlobals::ToDisplayText(palette->Owner)}});
    }
    const nlohmann::json root{
        {"file", JsonName(LocalPath(file))},
        {"version", s.ArchiveVersion},
        {"textureCount", s.TextureCount},
        {"highestTextureId", s.HighestTextureID},
        {"paletteCount", s.PaletteCount},
        {"textures", nlohmann::json::array()},
        {"palettes", palettes},
    };
    const std::string document = JsonDocument(root);
    // Values are escaped, so this line break and indentation occur only around the key.
    const std::string_view emptyTextures = "\n    \"textures\": [\n    ]";
    const std::size_t at = document.find(emptyTextures);
    if (rows.empty() || at == std::string::npos) {
        Print(document);
        return;
    }
    Print(document.substr(0, at) + "\n    \"textures\": [\n");
    std::string nested;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TexArchive::TextureRow& row = rows[k];
        const nlohmann::json texture{
            {"id", row.id},
            {"idText", row.idText},
            {"name", TexGlobals::ToDisplayText(row.name)},
            {"textureOffset", row.textureOffset},
            {"headOffset", row.headOffset},
            {"bodyOffset", row.bodyOffset},
            {"palette", row.palette},
            {"owner", TexGlobals::ToDisplayText(row.owner)},
        };
        // An element of the list, two levels in.
        nested = "        ";
        AppendJson(nested, texture, 2);
        nested += k + 1 < rows.size() ? ",\n" : "";
        Print(nested);
    }
    Print("\n    ]" + document.substr(at + emptyTextures.size()));
}

} // namespace

int RunTextures(const std::vector<std::string>& arguments) {
    TexturesOptions options;
    if (const auto done = ParseTextures(arguments, options)) {
        return *done;
    }
    // State holds the island layers too; keep it off the stack.
    auto state = std::make_unique<TexGlobals::State>();
    const auto rows = LoadArchiveOrReport(*state, LocalPath(options.archive));
    if (!rows) {
        return ExitFileError;
    }
    if (options.json) {
        PrintJson(options.archive, *state, *rows);
    } else {
        PrintTable(*rows);
    }
    WriteStdout({});
    return ExitOk;
}

} // namespace Cli
