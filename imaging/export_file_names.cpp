/*
 * Builds and recognises the names of exported texture files from one list of endings per format,
 * so that names written and names looked for agree. ExportFileNames appends each ending to an ID
 * text; IsExportFileName goes the other way, cutting an ending off and looking the rest up.
 */
#include "export_file_names.h"

#include "imaging/tile_cuts.h"


namespace Imaging {

const char* PictureFileExtension(PictureFileFormat format) {
    return format == PictureFileFormat::Png ? ".png" : ".bmp";
}

namespace {

std::vector<std::string> EndingsWith(const std::string& extension) {
    std::vector<std::string> all{"raw" + extension};
    for (const TileCut& cut : TileCuts()) {
        all.push_back(std::string(cut.label) + extension);
    }
    return all;
}

} // namespace

const std::vector<std::string>& ExportFileEndings(PictureFileFormat format) {
    // Both lists are built on the first call and live until the program ends, so the returned
    // reference stays valid.
    static const std::vector<std::string> bmp = EndingsWith(PictureFileExtension(PictureFileFormat::Bmp));
    static const std::vector<std::string> png = EndingsWith(PictureFileExtension(PictureFileFormat::Png));
    return format == PictureFileFormat::Png ? png : bmp;
}

std::vector<std::filesystem::path> ExportFileNames(const std::string& idText, PictureFileFormat format) {
    std::vector<std::filesystem::path> names;
    for (const std::string& ending : ExportFileEndings(format)) {
        names.push_back(idText + ending);
    }
    return names;
}

bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts,
                      PictureFileFormat format) {
    for (const std::string& ending : ExportFileEndings(format)) {
        const std::size_t n = ending.size();
        // The strict > leaves at least one character for the ID: "12raw.bmp" gives "12", while
        // "raw.bmp" alone is passed over.
        if (name.size() > n && name.compare(name.size() - n, n, ending) == 0 &&
            idTexts.count(name.substr(0, name.size() - n)) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace Imaging
