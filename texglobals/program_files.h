#pragma once
// Where the program's own files lie. In the build tree (and a program unpacked
// anywhere) the text files sit beside the program; an installed program finds them
// in <prefix>/share/quarnite beside <prefix>/bin.
#include <string>

namespace TexGlobals {

// The folder holding TMainStrings.txt: programDir itself when the file is there,
// else programDir/../share/quarnite when the file is there, else programDir (so the
// missing-file message names the folder beside the program). Ends with '/'.
std::string ProgramTextFolder(const std::string& programDir);

} // namespace TexGlobals
