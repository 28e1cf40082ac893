#pragma once
// The names of the files that the texture export writes, so a run can tell beforehand
// which of the files already in its folder it would replace.
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace Imaging {

// The kind of picture files the texture export writes.
enum class PictureFileFormat { Bmp, Png };

// ".bmp" or ".png".
const char* PictureFileExtension(PictureFileFormat format);

// What follows a texture's ID text in the names of its 37 files, in the order the export
// writes them: "raw" and the extension (the whole texture), then each tile's label and the
// extension (".bmp", or ".png" for an export as PNG).
const std::vector<std::string>& ExportFileEndings(PictureFileFormat format = PictureFileFormat::Bmp);

// The names of a texture's files in its folder: idText followed by each ending above.
std::vector<std::filesystem::path> ExportFileNames(const std::string& idText,
                                                   PictureFileFormat format = PictureFileFormat::Bmp);

// Whether name (a name in a folder, as its bytes) is one that ExportTextureFiles writes in
// format for a texture whose ID text is in idTexts: the ID text followed by one of the
// endings above.
bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts,
                      PictureFileFormat format = PictureFileFormat::Bmp);

} // namespace Imaging
