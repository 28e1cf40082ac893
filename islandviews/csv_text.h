#pragma once
// Comma-separated text as the statistics write it, in the window and on the command line.
#include <string>
#include <vector>

namespace IslandViews {

// One line per row, each ended by "\n"; cells separated by ","; a cell is quoted only
// when it holds a comma, a double quote, a carriage return or a line feed, with its
// double quotes doubled.
std::string CsvText(const std::vector<std::vector<std::string>>& rows);

} // namespace IslandViews
