// The map PNG of a 400 x 400 island, timed as whole processes against two others in the
// same run: the previous writer (one thread, zlib level 6, kept below and run as this
// program with --previous-writer) and a tile-map rasterizer (tmxrasterizer), given the
// same grid as a TMX map with one tileset image and the rotation codes as flip flags.
// The tiles are the demo archive's tile pictures (those with four-digit IDs, 324) in
// random rotations. It also
// measures the zlib levels on strips of that map, which is how the writer's level was
// chosen (in CPU time, which a busy machine distorts less than the wall clock). Figures
// are printed as "ratio ..." and "figure ..." lines for bench/run.
//
//   QUARNITE_MAP_PNG_REPEATS=N  runs at tile size 42 (default 1; tile size 2 runs 5 times)
#include "bench_support.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "inselstuff/island_file.h"
#include "islandmap/island_map_renderer.h"
#include "islandmap/tile_pictures.h"
#include "islandviews/island_open.h"
#include "platform/output_file.h"
#include "texglobals/state.h"
#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Width = 400;
constexpr int TileSide = 42;

// ---- the previous writer, as it was: strips of about 16 MB, zlib level 6 on one thread ----

namespace Previous {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

class PngFile {
  public:
    explicit PngFile(const std::string& fileName) : file_(fileName) {}
    void Chunk(const char (&type)[5], const uint8_t* data, std::size_t size) {
        std::vector<uint8_t> bytes;
        bytes.reserve(size + 12);
        PutBigEndian(bytes, static_cast<uint32_t>(size));
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data, data + size);
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data() + 4, static_cast<uInt>(size + 4));
        PutBigEndian(bytes, static_cast<uint32_t>(crc));
        Write(bytes.data(), bytes.size());
    }
    void Write(const uint8_t* data, std::size_t size) { file_.Write(data, size); }
    void Commit() { file_.Commit(); }

  private:
    Platform::OutputFile file_;
};

class Compressor {
  public:
    explicit Compressor(PngFile& png) : png_(png), out_(1 << 16) {
        if (deflateInit(&stream_, 6) != Z_OK) {
            throw std::runtime_error("deflateInit failed");
        }
    }
    ~Compressor() { deflateEnd(&stream_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    void Add(const uint8_t* data, std::size_t size) { Run(data, size, Z_NO_FLUSH); }
    void Finish() { Run(nullptr, 0, Z_FINISH); }

  private:
    void Run(const uint8_t* data, std::size_t size, int flush) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = out_.data() + used_;
            stream_.avail_out = static_cast<uInt>(out_.size() - used_);
            const int result = deflate(&stream_, flush);
            used_ = out_.size() - stream_.avail_out;
            if (used_ == out_.size() || (result == Z_STREAM_END && used_ > 0)) {
                png_.Chunk("IDAT", out_.data(), used_);
                used_ = 0;
            }
            if (result == Z_STREAM_END ||
                (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out > 0)) {
                return;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                throw std::runtime_error("deflate failed");
            }
        }
    }
    PngFile& png_;
    z_stream stream_{};
    std::vector<uint8_t> out_;
    std::size_t used_ = 0;
};

void WritePngInStrips(const std::string& fileName, int width, int height,
                      const std::function<void(Imaging::MapPicture& strip, int top)>& drawStrip) {
    PngFile png(fileName);
    static constexpr std::array<uint8_t, 8> Signature = {137, 80, 78, 71, 13, 10, 26, 10};
    png.Write(Signature.data(), Signature.size());
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    png.Chunk("IHDR", header.data(), header.size());
    Compressor compressor(png);
    const int stripRows = static_cast<int>(std::clamp<int64_t>((int64_t{1} << 22) / width, 1, height));
    Imaging::MapPicture strip(width, stripRows);
    std::vector<uint8_t> row(1 + static_cast<std::size_t>(width) * 3);
    for (int top = 0; top < height; top += stripRows) {
        drawStrip(strip, top);
        const int rows = std::min(stripRows, height - top);
        for (int y = 0; y < rows; ++y) {
            const uint32_t* pixels = strip.Row(y);
            uint8_t* out = row.data() + 1;
            for (int x = 0; x < width; ++x) {
                *out++ = static_cast<uint8_t>(Imaging::RedOf(pixels[x]));
                *out++ = static_cast<uint8_t>(Imaging::GreenOf(pixels[x]));
                *out++ = static_cast<uint8_t>(Imaging::BlueOf(pixels[x]));
            }
            compressor.Add(row.data(), row.size());
        }
    }
    compressor.Finish();
    png.Chunk("IEND", nullptr, 0);
    png.Commit();
}

} // namespace Previous

// A BMP or PNG file (by its extension) as the map's tile reader sees it.
Imaging::RgbPicture ReadPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Imaging::DecodePicture(bytes,
                                  file.extension() == ".png" ? Imaging::PictureFileFormat::Png
                                                             : Imaging::PictureFileFormat::Bmp,
                                  1 << 16);
}

// ---- the island as render-map opens it ----

struct OpenedIsland {
    std::unique_ptr<TexGlobals::State> state = std::make_unique<TexGlobals::State>();
    IslandViews::ImageDataList pictures;
    int width = 0;
};

OpenedIsland OpenForMap(const std::string& island, const std::string& tiles) {
    OpenedIsland opened;
    if (!InselStuff::LoadIslandFile(*opened.state, island)) {
        throw std::runtime_error("cannot read " + island);
    }
    IslandViews::OpenIslandHooks hooks;
    hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& sofar) {
        IslandViews::GetTexturesForTheGrid(*opened.state, opened.pictures, sofar.width, tiles);
    };
    opened.width = IslandViews::OpenIsland(*opened.state, island, true, hooks).width;
    return opened;
}

// This program as the previous render-map: ISLAND TILES TILESIZE OUT.
int RunPreviousWriter(char** argv) {
    OpenedIsland opened = OpenForMap(argv[0], argv[1]);
    const int tileSize = std::atoi(argv[2]);
    const IslandViews::MapGeometry geometry{opened.width * tileSize, opened.width};
    IslandViews::IslandMapRenderer renderer;
    Previous::WritePngInStrips(argv[3], geometry.side, geometry.side, [&](Imaging::MapPicture& strip, int top) {
        renderer.DrawRegion(*opened.state, opened.pictures, geometry, {},
                            Imaging::PixelRect{0, top, geometry.side, strip.Height()}, strip.View());
    });
    return 0;
}

// ---- the workload: demo tile pictures, the island, the TMX map ----

struct Workload {
    fs::path folder;
    fs::path tiles;
    std::vector<uint16_t> ids; // tile IDs with a picture, in tileset order
};

// A grid of tile IDs and rotation codes, [across][down] as the island's layers hold them.
struct Grid {
    int width = 0;
    std::vector<std::vector<uint16_t>> ids;
    std::vector<std::vector<uint8_t>> turns;
};

Grid RandomGrid(int width, const std::vector<uint16_t>& ids, uint32_t seed) {
    std::mt19937 random(seed);
    Grid grid;
    grid.width = width;
    grid.ids.assign(static_cast<std::size_t>(width), std::vector<uint16_t>(static_cast<std::size_t>(width)));
    grid.turns = std::vector<std::vector<uint8_t>>(static_cast<std::size_t>(width),
                                                   std::vector<uint8_t>(static_cast<std::size_t>(width)));
    for (int r = 0; r < width; ++r) {
        for (int c = 0; c < width; ++c) {
            grid.ids[r][c] = ids[random() % ids.size()];
            grid.turns[r][c] = static_cast<uint8_t>(random() % 4);
        }
    }
    return grid;
}

// The grid as an island file: blocks of 16 rows of the first index, each row split in
// halves so a block row fits its one-byte width.
void WriteIsland(const Grid& grid, const fs::path& file) {
    Tools::IslandPlan plan;
    plan.width = static_cast<uint16_t>(grid.width);
    plan.secondSize = plan.width;
    const int half = (grid.width + 1) / 2;
    for (int r0 = 0; r0 < grid.width; r0 += 16) {
        for (int c0 = 0; c0 < grid.width; c0 += half) {
            Tools::TileBlock block;
            block.x0 = static_cast<uint16_t>(c0);
            block.y0 = static_cast<uint16_t>(r0);
            block.rowWidth = static_cast<uint8_t>(std::min(half, grid.width - c0));
            for (int r = r0; r < std::min(r0 + 16, grid.width); ++r) {
                for (int c = c0; c < c0 + block.rowWidth; ++c) {
                    block.tileIds.push_back(static_cast<uint16_t>(grid.ids[r][c] | grid.turns[r][c]));
                }
            }
            plan.tiles.push_back(std::move(block));
        }
    }
    Tools::WriteBytes(file.string(), Tools::BuildIsland(plan));
}

// Flip flags of a TMX tile: a quarter turn clockwise is a flip about the diagonal and then
// a horizontal one, a half turn both flips, a quarter turn anticlockwise diagonal and vertical.
constexpr uint32_t FlipHorizontal = 0x80000000u;
constexpr uint32_t FlipVertical = 0x40000000u;
constexpr uint32_t FlipDiagonal = 0x20000000u;
constexpr std::array<uint32_t, 4> TurnFlags = {0, FlipDiagonal | FlipHorizontal,
                                               FlipHorizontal | FlipVertical, FlipDiagonal | FlipVertical};

std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        const uint32_t n = (uint32_t{bytes[k]} << 16) | (k + 1 < bytes.size() ? uint32_t{bytes[k + 1]} << 8 : 0) |
                           (k + 2 < bytes.size() ? uint32_t{bytes[k + 2]} : 0);
        text += Digits[(n >> 18) & 63];
        text += Digits[(n >> 12) & 63];
        text += k + 1 < bytes.size() ? Digits[(n >> 6) & 63] : '=';
        text += k + 2 < bytes.size() ? Digits[n & 63] : '=';
    }
    return text;
}

// The grid as a TMX map: x runs along the first index (across), y along the second.
void WriteTmx(const Grid& grid, const std::vector<uint16_t>& ids, const std::string& tilesetImage,
              const fs::path& file) {
    const int columns = 36;
    const int rows = (static_cast<int>(ids.size()) + columns - 1) / columns;
    std::map<uint16_t, uint32_t> gid;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        gid[ids[k]] = static_cast<uint32_t>(k + 1);
    }
    std::vector<uint8_t> data;
    for (int y = 0; y < grid.width; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const uint32_t value = gid.at(grid.ids[x][y]) | TurnFlags[grid.turns[x][y]];
            for (int shift = 0; shift < 32; shift += 8) {
                data.push_back(static_cast<uint8_t>(value >> shift));
            }
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()));
    packed.resize(packedSize);
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << grid.width
        << "\" height=\"" << grid.width << "\" tilewidth=\"" << TileSide << "\" tileheight=\"" << TileSide
        << "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
        << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << TileSide << "\" tileheight=\""
        << TileSide << "\" tilecount=\"" << ids.size() << "\" columns=\"" << columns << "\">\n"
        << "  <image source=\"" << tilesetImage << "\" width=\"" << columns * TileSide << "\" height=\""
        << rows * TileSide << "\"/>\n"
        << " </tileset>\n"
        << " <layer id=\"1\" name=\"tiles\" width=\"" << grid.width << "\" height=\"" << grid.width << "\">\n"
        << "  <data encoding=\"base64\" compression=\"zlib\">" << Base64(packed)
        << "</data>\n"
        << " </layer>\n"
        << "</map>\n";
}

// ---- running processes ----

using Run = BenchSupport::ProcessRun;

// Its peak memory, as wait4 reports it, includes the memory of the process that started
// it (Linux keeps the high-water mark across exec), so the comparison starts each program
// through this program's small --timed mode.
using BenchSupport::SpawnAndWait;

// This program's --timed mode: runs the command and prints its figures on stdout.
int RunTimed(int argc, char** argv) {
    const Run run = SpawnAndWait(std::vector<std::string>(argv, argv + argc));
    std::printf("%.6f %.6f %.3f %d\n", run.seconds, run.cpuSeconds, run.peakMegabytes, run.ok ? 1 : 0);
    return 0;
}

Run RunProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> timed = {fs::read_symlink("/proc/self/exe").string(), "--timed"};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    const fs::path report =
        fs::temp_directory_path() / ("quarnite_bench_" + std::to_string(::getpid()) + "_timed");
    SpawnAndWait(timed, report.string());
    Run run;
    std::ifstream in(report);
    int ok = 0;
    if (in >> run.seconds >> run.cpuSeconds >> run.peakMegabytes >> ok) {
        run.ok = ok == 1;
    }
    std::error_code ec;
    fs::remove(report, ec);
    return run;
}

fs::path SelfFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::optional<std::string> FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return std::nullopt;
}

Workload MakeWorkload(const std::string& cli) {
    Workload w;
    w.folder = fs::temp_directory_path() / ("quarnite_bench_" + std::to_string(::getpid()) + "_map_png");
    fs::create_directories(w.folder);
    Tools::WriteDemoWorkspace((w.folder / "demo").string());
    w.tiles = w.folder / "tiles";
    if (!RunProcess({cli, "export", (w.folder / "demo" / "Felder.tex").string(), w.tiles.string()}).ok) {
        throw std::runtime_error("quarnite-cli export failed");
    }
    // Tile files are named by their four-digit ID; the raw bitmaps and longer IDs are left out.
    const std::regex tileName("[0-9A-F]{4}\\.bmp");
    for (const auto& entry : fs::directory_iterator(w.tiles)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, tileName)) {
            w.ids.push_back(static_cast<uint16_t>(std::stoul(name.substr(0, 4), nullptr, 16)));
        }
    }
    std::sort(w.ids.begin(), w.ids.end());
    const int columns = 36;
    const int rows = (static_cast<int>(w.ids.size()) + columns - 1) / columns;
    Imaging::RgbPicture tileset(columns * TileSide, rows * TileSide);
    std::fill_n(tileset.Bytes(), tileset.RowBytes() * static_cast<std::size_t>(tileset.Height()), uint8_t{255});
    for (std::size_t k = 0; k < w.ids.size(); ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%04X.bmp", w.ids[k]);
        const Imaging::RgbPicture picture = ReadPicture(w.tiles / name);
        const int left = static_cast<int>(k % columns) * TileSide;
        const int top = static_cast<int>(k / columns) * TileSide;
        for (int y = 0; y < std::min(picture.Height(), TileSide); ++y) {
            std::copy_n(picture.Row(y), std::min(picture.Width(), TileSide) * 3, tileset.Row(top + y) + 3 * left);
        }
    }
    const std::vector<uint8_t> png = Imaging::EncodeRgbPng(tileset);
    Tools::WriteBytes((w.folder / "tileset.png").string(), Tools::Bytes(png.begin(), png.end()));
    return w;
}

// ---- the zlib levels on strips of the real map ----

// Filters rows (each 1 + width x 3 bytes, filter byte 0) in place with PNG filter type 1
// (Sub) or 2 (Up).
std::vector<uint8_t> Filtered(const std::vector<uint8_t>& rows, std::size_t rowBytes, int type) {
    std::vector<uint8_t> out(rows.size());
    for (std::size_t start = 0; start < rows.size(); start += rowBytes) {
        out[start] = static_cast<uint8_t>(type);
        for (std::size_t i = 1; i < rowBytes; ++i) {
            const uint8_t left = i > 3 ? rows[start + i - 3] : 0;
            const uint8_t up = start >= rowBytes ? rows[start - rowBytes + i] : 0;
            out[start + i] = static_cast<uint8_t>(rows[start + i] - (type == 1 ? left : up));
        }
    }
    return out;
}

struct Deflated {
    double seconds = 0;
    std::size_t bytes = 0;
};

// CPU time of this thread: on a busy machine the wall clock mostly measures the neighbours.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// zlib's deflateTune settings; all zero leaves the level's own.
struct Tuning {
    int good = 0, maxLazy = 0, nice = 0, chain = 0;
};

Deflated DeflateAll(const std::vector<std::vector<uint8_t>>& strips, int level, const Tuning& tune = {}) {
    Deflated result;
    std::vector<uint8_t> out;
    for (const auto& strip : strips) {
        out.resize(compressBound(static_cast<uLong>(strip.size())));
        const double start = ThreadSeconds();
        z_stream stream{};
        deflateInit(&stream, level);
        if (tune.good > 0) {
            deflateTune(&stream, tune.good, tune.maxLazy, tune.nice, tune.chain);
        }
        stream.next_in = const_cast<uint8_t*>(strip.data());
        stream.avail_in = static_cast<uInt>(strip.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        result.bytes += stream.total_out;
        deflateEnd(&stream);
        result.seconds += ThreadSeconds() - start;
    }
    return result;
}

void MeasureLevels(const std::string& island, const std::string& tiles) {
    OpenedIsland opened = OpenForMap(island, tiles);
    const IslandViews::MapGeometry geometry{opened.width * TileSide, opened.width};
    IslandViews::IslandMapRenderer renderer;
    // Forty strips of one tile row each, spread over the map: a tenth of it.
    const int stripRows = TileSide;
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(geometry.side) * 3;
    std::vector<std::vector<uint8_t>> strips;
    Imaging::MapPicture strip(geometry.side, stripRows);
    for (int k = 0; k < 40; ++k) {
        const int top = k * (geometry.side / 40);
        renderer.DrawRegion(*opened.state, opened.pictures, geometry, {},
                            Imaging::PixelRect{0, top, geometry.side, stripRows}, strip.View());
        std::vector<uint8_t> rows;
        rows.reserve(rowBytes * stripRows);
        for (int y = 0; y < stripRows; ++y) {
            rows.push_back(0);
            const uint32_t* pixels = strip.Row(y);
            for (int x = 0; x < geometry.side; ++x) {
                rows.insert(rows.end(), {static_cast<uint8_t>(Imaging::RedOf(pixels[x])),
                                         static_cast<uint8_t>(Imaging::GreenOf(pixels[x])),
                                         static_cast<uint8_t>(Imaging::BlueOf(pixels[x]))});
            }
        }
        strips.push_back(std::move(rows));
    }
    std::map<int, Deflated> levels;
    for (int level = 1; level <= 6; ++level) {
        levels[level] = DeflateAll(strips, level);
    }
    const Deflated& six = levels[6];
    double rawBytes = 0;
    for (const auto& rows : strips) {
        rawBytes += static_cast<double>(rows.size());
    }
    for (const auto& [level, d] : levels) {
        std::printf("figure deflate MB per CPU second, level %d, texture map strips: %.1f\n", level,
                    rawBytes / 1e6 / d.seconds);
        std::printf("ratio deflate size, level %d / level 6, texture map strips: %.3f\n", level,
                    static_cast<double>(d.bytes) / static_cast<double>(six.bytes));
        std::printf("ratio deflate CPU time, level %d / level 6, texture map strips: %.3f\n", level,
                    d.seconds / six.seconds);
    }
    // The writer uses level 3 with its own settings: the figures of level 3 above.
    for (const int type : {1, 2}) {
        std::vector<std::vector<uint8_t>> filtered;
        for (const auto& s : strips) {
            filtered.push_back(Filtered(s, rowBytes, type));
        }
        const Deflated d = DeflateAll(filtered, 3);
        std::printf("ratio deflate size, level 3 with row filter %s / no filter, texture map strips: %.3f\n",
                    type == 1 ? "Sub" : "Up",
                    static_cast<double>(d.bytes) / static_cast<double>(levels[3].bytes));
    }
}

// ---- the comparison ----

struct Figures {
    Run best;
    double cpu = 0; // the least CPU time of the runs
    double peak = 0;
    double fileMegabytes = 0;
    int runs = 0;
    bool ok = true;
};

// The rows a PNG file holds (its IDAT chunks inflated), handed to `take` piece by piece.
// False when the file is not a whole PNG with one complete zlib stream.
bool InflatePngRows(const fs::path& file, const std::function<void(const uint8_t*, std::size_t)>& take) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 8> signature{};
    if (!in.read(signature.data(), 8)) {
        return false;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    std::vector<uint8_t> data;
    std::vector<uint8_t> out(1 << 20);
    int result = Z_OK;
    for (;;) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) {
            break;
        }
        const uint32_t size =
            (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) | head[3];
        data.resize(size + 4); // the data and its CRC
        if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
            break;
        }
        if (std::string(reinterpret_cast<const char*>(head.data()) + 4, 4) != "IDAT") {
            continue;
        }
        stream.next_in = data.data();
        stream.avail_in = size;
        while (stream.avail_in > 0 && result == Z_OK) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            take(out.data(), out.size() - stream.avail_out);
        }
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// Whether two PNG files hold the same rows, byte for byte.
bool SameRows(const fs::path& a, const fs::path& b) {
    std::vector<uint8_t> first;
    if (!InflatePngRows(a, [&](const uint8_t* d, std::size_t n) { first.insert(first.end(), d, d + n); })) {
        return false;
    }
    std::size_t at = 0;
    bool same = true;
    const bool whole = InflatePngRows(b, [&](const uint8_t* d, std::size_t n) {
        same = same && at + n <= first.size() &&
               std::equal(d, d + n, first.begin() + static_cast<std::ptrdiff_t>(at));
        at += n;
    });
    return whole && same && at == first.size();
}

// Differing pixels between two pictures of the same size; -1 when the sizes differ.
int64_t DifferingPixels(const fs::path& a, const fs::path& b) {
    const Imaging::RgbPicture x = ReadPicture(a);
    const Imaging::RgbPicture y = ReadPicture(b);
    if (x.IsNull() || x.Width() != y.Width() || x.Height() != y.Height()) {
        return -1;
    }
    int64_t n = 0;
    for (int row = 0; row < x.Height(); ++row) {
        for (int col = 0; col < x.Width(); ++col) {
            n += x.Pixel(col, row) != y.Pixel(col, row) ? 1 : 0;
        }
    }
    return n;
}

int RunComparison() {
    const fs::path self = SelfFolder();
    const std::string cli = (self / "quarnite-cli").string();
    if (!fs::exists(cli)) {
        std::fprintf(stderr, "bench_map_png: %s is missing\n", cli.c_str());
        return 1;
    }
    const std::optional<std::string> peer = FindInPath("tmxrasterizer");
    if (!peer) {
        std::fprintf(stderr,
                     "bench_map_png: tmxrasterizer not found (Debian package tiled); no peer figures\n");
    }
    const Workload w = MakeWorkload(cli);
    const std::string island = (w.folder / "Insel400.scp").string();
    const std::string tmx = (w.folder / "Insel400.tmx").string();
    const Grid grid = RandomGrid(Width, w.ids, 7);
    WriteIsland(grid, island);
    WriteTmx(grid, w.ids, "tileset.png", tmx);
    std::fprintf(stderr, "bench_map_png: %zu tile pictures in %s\n", w.ids.size(), w.folder.c_str());

    // The two pictures of a small island match pixel for pixel at the pictures' own size,
    // which shows the TMX map holds the same tiles and turns.
    if (peer) {
        const Grid small = RandomGrid(12, w.ids, 8);
        WriteIsland(small, w.folder / "Insel12.scp");
        WriteTmx(small, w.ids, "tileset.png", w.folder / "Insel12.tmx");
        const std::string ours = (w.folder / "small_ours.png").string();
        const std::string theirs = (w.folder / "small_peer.png").string();
        RunProcess({cli, "render-map", (w.folder / "Insel12.scp").string(), "--tiles", w.tiles.string(),
                    "--tile-size", "42", "-o", ours});
        RunProcess({*peer, "--tilesize", "42", (w.folder / "Insel12.tmx").string(), theirs});
        const int64_t differing =
            DifferingPixels(ours, theirs);
        std::printf("figure pixels that differ between render-map and the peer, 12 x 12 tiles of 42: %lld "
                    "(goal 0)\n",
                    static_cast<long long>(differing));
    }

    MeasureLevels(island, w.tiles.string());

    const char* repeatsText = std::getenv("QUARNITE_MAP_PNG_REPEATS");
    // Runs at tile size 42: render-map and the previous writer are close to their bound and
    // the machine's speed wanders by a tenth from minute to minute, so each takes its best
    // of three; the peer, minutes long and far from its bound, runs once.
    const int repeats42 = std::max(1, repeatsText ? std::atoi(repeatsText) : 3);
    const std::string selfPath = fs::read_symlink("/proc/self/exe").string();
    for (const int tileSize : {2, 42}) {
        const std::string size = std::to_string(tileSize);
        const std::map<std::string, std::vector<std::string>> commands = [&] {
            std::map<std::string, std::vector<std::string>> c;
            c["render-map"] = {cli,
                               "render-map",
                               island,
                               "--tiles",
                               w.tiles.string(),
                               "--tile-size",
                               size,
                               "-o",
                               (w.folder / "ours.png").string()};
            c["previous writer"] = {selfPath, "--previous-writer",
                                    island,   w.tiles.string(),
                                    size,     (w.folder / "previous.png").string()};
            if (peer) {
                c["peer"] = {*peer, "--tilesize", size, tmx, (w.folder / "peer.png").string()};
            }
            return c;
        }();
        const std::map<std::string, fs::path> outputs = {{"render-map", w.folder / "ours.png"},
                                                         {"previous writer", w.folder / "previous.png"},
                                                         {"peer", w.folder / "peer.png"}};
        std::map<std::string, Figures> figures;
        const int repeats = tileSize == 2 ? 5 : repeats42;
        // Taking turns, so a busy moment of the machine does not fall on one alone.
        for (int k = 0; k < repeats; ++k) {
            for (const auto& [name, command] : commands) {
                if (tileSize == 42 && name == "peer" && k > 0) {
                    continue;
                }
                std::error_code ec;
                fs::remove(outputs.at(name), ec);
                // The files of the run before go to the disk now, not while this one runs.
                ::sync();
                const Run run = RunProcess(command);
                Figures& f = figures[name];
                ++f.runs;
                f.ok = f.ok && run.ok;
                if (k == 0 || run.seconds < f.best.seconds) {
                    f.best = run;
                }
                f.peak = std::max(f.peak, run.peakMegabytes);
                f.fileMegabytes = static_cast<double>(fs::file_size(outputs.at(name), ec)) / 1e6;
                f.cpu = k == 0 ? run.cpuSeconds : std::min(f.cpu, run.cpuSeconds);
                std::fprintf(stderr, "bench_map_png: %s, tile size %d: %.2f s, %.2f s CPU, %.0f MB%s\n",
                             name.c_str(), tileSize, run.seconds, run.cpuSeconds, run.peakMegabytes,
                             run.ok ? "" : " (failed)");
            }
        }
        for (const auto& [name, f] : figures) {
            // Milliseconds: at tile size 2 a whole run takes a few tens of them.
            std::printf("figure %s ms (best of %d), tile size %d: %.1f%s\n", name.c_str(), f.runs, tileSize,
                        1000 * f.best.seconds, f.ok ? "" : " (a run failed)");
            std::printf("figure %s CPU ms (least of %d), tile size %d: %.1f\n", name.c_str(), f.runs,
                        tileSize, 1000 * f.cpu);
            std::printf("figure %s peak memory MB, tile size %d: %.1f%s\n", name.c_str(), tileSize, f.peak,
                        name == "render-map" && tileSize == 42 ? " (goal at most 100)" : "");
            std::printf("figure %s file MB, tile size %d: %.2f\n", name.c_str(), tileSize, f.fileMegabytes);
        }
        const Figures& ours = figures["render-map"];
        const Figures& previous = figures["previous writer"];
        // No goal: on two cores the previous writer's one thread is at most about 1.5 x
        // slower in processor time, so its wall-clock ratio cannot reach 5.
        std::printf("ratio previous writer / render-map time, tile size %d: %.2f\n", tileSize,
                    previous.best.seconds / ours.best.seconds);
        std::printf("ratio previous writer / render-map CPU time, tile size %d: %.2f\n", tileSize,
                    previous.cpu / ours.cpu);
        // The previous writer's file is the same rows (filter None) deflated as one zlib
        // level-6 stream, which is the measure the size of the map PNG is held to.
        std::printf(
            "ratio render-map file / previous writer file (one zlib level-6 stream of the same rows), "
            "tile size %d: %.3f%s\n",
            tileSize, ours.fileMegabytes / previous.fileMegabytes,
            tileSize == 42 ? " (goal at most 1.15)" : "");
        std::printf("figure render-map and the previous writer hold the same rows, tile size %d: %s\n",
                    tileSize,
                    SameRows(outputs.at("render-map"), outputs.at("previous writer")) ? "yes" : "no");
        if (figures.count("peer")) {
            const Figures& theirs = figures["peer"];
            std::printf("ratio render-map / peer time, tile size %d: %.3f (goal at most %s)\n", tileSize,
                        ours.best.seconds / theirs.best.seconds, tileSize == 2 ? "0.5" : "0.12");
            std::printf("ratio render-map / peer peak memory, tile size %d: %.3f\n", tileSize,
                        ours.peak / theirs.peak);
            std::printf("ratio render-map / peer file, tile size %d: %.3f\n", tileSize,
                        ours.fileMegabytes / theirs.fileMegabytes);
        }
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(w.folder, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--previous-writer") {
        return RunPreviousWriter(argv + 2);
    }
    if (argc > 2 && std::string(argv[1]) == "--timed") {
        return RunTimed(argc - 2, argv + 2);
    }
    // Takes the options bench/run passes to every benchmark; there is no Google Benchmark
    // case here, the runs are whole processes.
    benchmark::Initialize(&argc, argv);
    try {
        return RunComparison();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_map_png: %s\n", error.what());
        return 1;
    }
}
