#include "export_file_names.h"

#include "imaging/tile_cuts.h"


namespace Imaging {

const std::vector<std::string>& ExportFileEndings() {
    static const std::vector<std::string> endings = [] {
        std::vector<std::string> all{"raw.bmp"};
        for (const TileCut& cut : TileCuts()) {
            all.push_back(std::string(cut.label) + ".bmp");
        }
        return all;
    }();
    return endings;
}

std::vector<std::filesystem::path> ExportFileNames(const std::string& idText) {
    std::vector<std::filesystem::path> names;
    for (const std::string& ending : ExportFileEndings()) {
        names.push_back(idText + ending);
    }
    return names;
}

bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts) {
    for (const std::string& ending : ExportFileEndings()) {
        const std::size_t n = ending.size();
        if (name.size() > n && name.compare(name.size() - n, n, ending) == 0 &&
            idTexts.count(name.substr(0, name.size() - n)) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace Imaging
