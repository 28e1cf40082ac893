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

} // namespace TexArchive
