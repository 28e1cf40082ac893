#pragma once
// The names of the files that the texture export writes, so a run can tell beforehand
// which of the files already in its folder it would replace.
#include <string>
#include <unordered_set>

namespace Imaging {

// Whether name is one that ExportTextureFiles writes for a texture whose ID text is in
// idTexts: the ID text followed by "raw" and the extension, or by a tile's label and the
// extension (".bmp", or ".png" for an export as PNG).
bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts,
                      const std::string& extension = ".bmp");

} // namespace Imaging
