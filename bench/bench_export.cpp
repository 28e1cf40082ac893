// Export of a 250-texture archive (9,250 files) against a floor measured in the same
// run: the same number of files with the same sizes written from memory, then one
// syncfs, which is what a safe export must at least do. For comparison the same files
// unsynced, and each through the writer on its own (a temporary file, a sync, a rename). The export
// runs once into an empty folder and once over files that are already there. Phases rotate order between
// iterations so that none always runs behind another's write-back.
#include "imaging/texture_export.h"
#include "imaging/tile_cuts.h"
#include "texglobals/file_buffers.h"
#include "platform/output_file.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int TextureCount = 250;
constexpr int PaletteCount = 10;
constexpr std::size_t RawBitmapSize = 66614;
constexpr std::size_t TileFileSize = 5430; // 54-byte header + 42 rows of 128 bytes

struct Archive {
    TexGlobals::State state;
    std::vector<std::string> idTexts;
    std::vector<std::string> paletteTexts;
};

// Records filled as the archive reader leaves them, IDs 1..250 over 10 palettes.
Archive& BenchArchive() {
    static Archive archive = [] {
        Archive a;
        for (int p = 0; p < PaletteCount; ++p) {
            const Tools::PalettePlan plan =
                Tools::GradientPalette(static_cast<uint16_t>(p), static_cast<uint8_t>(p));
            auto record = TexGlobals::NewPaletteRecord();
            record->ID = plan.id;
            record->RawColours = plan.rawColours;
            for (std::size_t i = 0; i < 256; ++i) {
                const uint32_t c = plan.rawColours[i];
                record->DisplayColours[i] =
                    ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | (c & 0xFF000000u);
            }
            a.state.PaletteList.push_back(std::move(record));
        }
        for (int t = 1; t <= TextureCount; ++t) {
            auto record = TexGlobals::NewTextureRecord();
            record->ID = t;
            record->Width = record->Height = 256;
            record->PaletteNumber = static_cast<uint16_t>(t % PaletteCount);
            const Tools::Bytes pixels = Tools::PatternPixels(static_cast<uint8_t>(t));
            std::copy(pixels.begin(), pixels.end(), record->Pixels.Own().begin());
            a.state.TextureList.push_back(std::move(record));
            char idText[8];
            std::snprintf(idText, sizeof idText, "%02X", t);
            a.idTexts.emplace_back(idText);
            a.paletteTexts.push_back(std::to_string(t % PaletteCount));
        }
        return a;
    }();
    return archive;
}

// As the window and the CLI export: row after row, the files committed batch by batch.
void ExportAll(Archive& a, const std::string& folder) {
    Imaging::ExportBatch batch;
    for (std::size_t row = 0; row < a.idTexts.size(); ++row) {
        Imaging::SelectArchiveRow(a.state, a.idTexts[row], a.paletteTexts[row]);
        if (Imaging::ExportCurrentTexture(a.state, folder, a.idTexts[row], batch) !=
            Imaging::ExportOutcome::Written) {
            throw std::runtime_error("texture or palette missing in the bench archive");
        }
    }
    batch.Finish();
}

// Writes every file of the folder's file system to the disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::syncfs(fd) != 0) {
        throw std::runtime_error("cannot sync " + folder);
    }
    ::close(fd);
}

void WritePlain(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + name);
    }
}

// The same file names and sizes as the export, from ready-made bytes.
void WriteFloor(const Archive& a, const std::string& folder, bool atomic) {
    static const std::vector<uint8_t> raw(RawBitmapSize, 0x42);
    static const std::vector<uint8_t> tile(TileFileSize, 0x24);
    const auto write = [atomic](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (atomic) {
            Platform::WriteFileWhole(name, bytes.data(), bytes.size());
        } else {
            WritePlain(name, bytes);
        }
    };
    for (const std::string& id : a.idTexts) {
        const std::string base = folder + "/" + id;
        write(base + "raw.bmp", raw);
        for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
            write(base + cut.label + ".bmp", tile);
        }
    }
}

template <typename Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportArchive(benchmark::State& st) {
    Archive& a = BenchArchive();
    const fs::path root = fs::temp_directory_path() / ("quarnite-bench-export-" + std::to_string(::getpid()));
    double exportTotal = 0;
    double floorTotal = 0;
    double syncedFloorTotal = 0;
    double atomicFloorTotal = 0;
    int iteration = 0;
    for (auto _ : st) {
        fs::remove_all(root);
        const std::string exportDir = (root / "export").string();
        const std::string floorDir = (root / "floor").string();
        const std::string syncedDir = (root / "synced").string();
        const std::string atomicDir = (root / "atomic").string();
        for (const auto& d : {exportDir, floorDir, syncedDir, atomicDir}) {
            fs::create_directories(d);
        }
        // Argument 1: every file exists already, as when a user exports again.
        if (st.range(0) == 1) {
            ExportAll(a, exportDir);
            WriteFloor(a, floorDir, false);
            WriteFloor(a, syncedDir, false);
            WriteFloor(a, atomicDir, true);
        }
        double exportTime = 0;
        for (int phase = 0; phase < 4; ++phase) {
            // What the phases before left unwritten goes to the disk first, untimed, so
            // no phase's sync pays for another's files.
            SyncFolder(root.string());
            switch ((phase + iteration) % 4) {
            case 0:
                exportTime = Seconds([&] { ExportAll(a, exportDir); });
                break;
            case 1:
                floorTotal += Seconds([&] { WriteFloor(a, floorDir, false); });
                break;
            case 2:
                syncedFloorTotal += Seconds([&] {
                    WriteFloor(a, syncedDir, false);
                    SyncFolder(syncedDir);
                });
                break;
            default:
                atomicFloorTotal += Seconds([&] { WriteFloor(a, atomicDir, true); });
                break;
            }
        }
        exportTotal += exportTime;
        st.SetIterationTime(exportTime);
        ++iteration;
    }
    fs::remove_all(root);
    const double n = iteration;
    st.counters["files"] = TextureCount * 37;
    st.counters["export_ms"] = 1000 * exportTotal / n;
    st.counters["floor_ms"] = 1000 * floorTotal / n;
    st.counters["synced_floor_ms"] = 1000 * syncedFloorTotal / n;
    st.counters["atomic_floor_ms"] = 1000 * atomicFloorTotal / n;
    const char* where = st.range(0) == 1 ? "over existing files" : "into an empty folder";
    // The floor a safe export is held to: the same files written, then one syncfs.
    std::printf("ratio export / writing the same files then one syncfs, %s: %.2f\n", where,
                exportTotal / syncedFloorTotal);
    std::printf("ratio export / writing the same files unsynced, %s: %.2f\n", where,
                exportTotal / floorTotal);
    std::printf("ratio export / writing the same files through a temporary file each, %s: %.2f\n", where,
                exportTotal / atomicFloorTotal);
}
// QUARNITE_EXPORT_ITERATIONS=N runs N iterations instead of 6 (on a busy disk one takes minutes).
int ExportIterations() {
    const char* text = std::getenv("QUARNITE_EXPORT_ITERATIONS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 6;
}

BENCHMARK(BM_ExportArchive)
    ->ArgName("over_existing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(ExportIterations());

} // namespace

BENCHMARK_MAIN();
