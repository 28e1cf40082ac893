#pragma once
// The demo workspace that the build puts beside the program: a small texture archive,
// a few islands in subfolders (two of them with tiles that archive version 2 changes),
// an 8-bit bitmap to import and an empty export folder.
#include <string>

namespace Tools {

// Writes Felder.tex, Islands/..., NeueTextur.bmp and GFXImages/ into folder (created if missing).
void WriteDemoWorkspace(const std::string& folder);

} // namespace Tools
