#pragma once
// The demo workspace that the build puts beside the program: a small texture archive,
// a few islands in subfolders and an empty export folder.
#include <string>

namespace Tools {

// Writes Felder.tex, Islands/... and GFXImages/ into folder (created if missing).
void WriteDemoWorkspace(const std::string& folder);

} // namespace Tools
