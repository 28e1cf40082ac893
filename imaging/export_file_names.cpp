#include "export_file_names.h"

#include "imaging/tile_cuts.h"

#include <cstring>

namespace Imaging {

bool IsExportFileName(const std::string& name, const std::unordered_set<std::string>& idTexts,
                      const std::string& extension) {
    const auto stemBefore = [&name](const char* ending, std::string& stem) {
        const std::size_t n = std::strlen(ending);
        if (name.size() <= n || name.compare(name.size() - n, n, ending) != 0) {
            return false;
        }
        stem = name.substr(0, name.size() - n);
        return true;
    };
    std::string stem;
    if (stemBefore(("raw" + extension).c_str(), stem) && idTexts.count(stem) != 0) {
        return true;
    }
    for (const TileCut& cut : TileCuts()) {
        const std::string ending = std::string(cut.label) + extension;
        if (stemBefore(ending.c_str(), stem) && idTexts.count(stem) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace Imaging
