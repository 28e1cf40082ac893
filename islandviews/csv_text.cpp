/*
 * Builds the whole text in one string, copying a cell as it stands unless a character in it could
 * be misread as CSV syntax.
 */
#include "csv_text.h"

namespace IslandViews {

namespace {

void AppendCell(std::string& out, const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        return;
    }
    // The cell a"b comes out as "a""b".
    out += '"';
    for (char c : cell) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

std::string CsvText(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) {
                out += ',';
            }
            AppendCell(out, row[c]);
        }
        // A row without cells still gives an empty line.
        out += '\n';
    }
    return out;
}

} // namespace IslandViews
