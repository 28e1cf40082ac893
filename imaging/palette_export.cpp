/*
 * Turns palette records into file bytes and hands them to the platform's writer, singly or as a
 * whole list in batches. ExportPalettes pairs names[i] with PaletteList[i], so the list must keep
 * its size and order while it runs.
 */
#include "palette_export.h"

#include "platform/output_file.h"

namespace Imaging {

std::string PaletteFileTitle(const TexGlobals::PaletteRecord& palette) {
    return "Palette " + std::to_string(palette.ID);
}

void WritePaletteFile(const TexGlobals::PaletteRecord& palette, PaletteFileFormat format,
                      const std::filesystem::path& target) {
    const std::vector<uint8_t> bytes =
        PaletteFileBytes(palette.RawColours, format, PaletteFileTitle(palette));
    Platform::WriteFileWhole(target, bytes.data(), bytes.size());
}

std::vector<std::filesystem::path> PaletteListFileNames(const TexGlobals::State& s,
                                                        PaletteFileFormat format) {
    std::vector<int> ids;
    // Repeated IDs are kept, because the result must have one name per palette.
    for (const auto& palette : s.PaletteList) {
        ids.push_back(palette->ID);
    }
    return PaletteFileNames(ids, format);
}

std::size_t ExportPalettes(const TexGlobals::State& s, const std::filesystem::path& folder,
                           PaletteFileFormat format) {
    const std::vector<std::filesystem::path> names = PaletteListFileNames(s, format);
    Platform::OutputBatch batch;
    // Each pending file holds a descriptor: commit before the open-file limit is near.
    const std::size_t budget = Platform::PendingFileBudget();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With a budget of 100, commits come before files 100, 200 and so on. Groups already
        // committed stay in place if a later one throws.
        if (i > 0 && i % budget == 0) {
            batch.Commit();
        }
        const TexGlobals::PaletteRecord& palette = *s.PaletteList[i];
        const std::vector<uint8_t> bytes =
            PaletteFileBytes(palette.RawColours, format, PaletteFileTitle(palette));
        batch.Add(folder / names[i], bytes.data(), bytes.size());
    }
    // The last group is still pending here, even when the count is an exact multiple of the
    // budget.
    batch.Commit();
    return names.size();
}

} // namespace Imaging
