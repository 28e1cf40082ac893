#pragma once
// Where the program's own files lie. In the build tree (and a program unpacked
// anywhere) the text files sit beside the program; an installed program finds them
// in <prefix>/share/quarnite beside <prefix>/bin. Folder names are bytes: none of these
// goes through text.
#include <filesystem>
#include <string>

namespace TexGlobals {

// The folder holding TMainStrings.txt: programDir itself when the file is there,
// else programDir/../share/quarnite when the file is there, else programDir (so the
// missing-file message names the folder beside the program). Ends with '/'.
std::string ProgramTextFolder(const std::string& programDir);

// Whether textFolder (as ProgramTextFolder gives it) is an installed share/quarnite
// folder rather than the program's own.
bool IsInstalledTextFolder(const std::string& textFolder);

} // namespace TexGlobals
