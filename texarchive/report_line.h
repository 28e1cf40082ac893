#pragma once
// ReportLine: one line of a progress report that the window writes into a memo and
// the CLI prints. Most lines are a line of TMainStrings.txt followed directly by a
// value; a few are texts of this program's own.
#include <string>

namespace TexArchive {

struct ReportLine {
    int mainString = -1; // line number in TMainStrings.txt, or -1 for an own text
    std::string text;    // the value after the main string (UTF-8), or the whole own text
};

// The line as it is shown: the main string's text followed directly by the value, or
// the own text alone. mainStringText(n) gives line n of TMainStrings.txt as UTF-8, as
// the caller has read it.
template <typename MainStringText>
std::string ReportLineText(const ReportLine& line, const MainStringText& mainStringText) {
    return line.mainString >= 0 ? std::string(mainStringText(line.mainString)) + line.text : line.text;
}

} // namespace TexArchive
