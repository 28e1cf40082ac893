#pragma once
// The names of the files that the texture export writes, so a run can tell beforehand
// which of the files already in its folder it would replace.
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace Imaging {

// What follows a texture's ID text in the names of its 37 files, in the order the export
// writes them: "raw.bmp" (the whole texture), then each tile's label and ".bmp".
const std::vector<std::string>& ExportFileEndings();

// The names of a texture's files in its folder: idText followed by each ending above.
std::vector<std::filesystem::path> ExportFileNames(const std::string& idText);

// Whether name (a name in a folder, as its bytes) is one that ExportTextureFiles writes for a texture whose ID text is in
// idTexts: the ID text followed by "raw.bmp", or by a tile's label and ".bmp".
bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts);

} // namespace Imaging
