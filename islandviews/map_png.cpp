/*
 * Writes an RGB picture as a PNG file while holding only one strip of its pixels in memory.
 * WritePngInStrips has a callback draw into the same QImage again and again, repacks the rows to
 * three bytes per pixel behind a filter byte and feeds them to Compressor, which cuts the deflated
 * stream into IDAT chunks that PngFile frames and writes. The order is signature, IHDR, IDAT,
 * IEND, then Commit; a cancel or an exception before Commit leaves the output uncommitted.
 * WriteMapPng supplies the map renderer as the callback.
 */
#include "map_png.h"

#include "texglobals/io_error.h"
#include "texglobals/output_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace IslandViews {

namespace {

constexpr std::size_t ChunkData = 1 << 16; // bytes of compressed data per IDAT chunk
constexpr int64_t StripPixels = 1 << 22;   // about 16 MB of 32-bit pixels per strip

// PNG stores its numbers high byte first; shifting gives that on any machine, 258 becoming 0, 0,
// 1, 2.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

class PngFile {
  public:
    explicit PngFile(const std::string& fileName) : file_(fileName) {}

    void Chunk(const char (&type)[5], const uint8_t* data, std::size_t size) {
        std::vector<uint8_t> bytes;
        // The 12 extra bytes are the length, the type and the checksum, four each. The length
        // counts the data alone, while the checksum also takes in the type, hence the start at
        // offset 4 and size + 4 below.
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
    TexGlobals::OutputFile file_; // discards its temporary file unless committed
};

// Deflates rows into IDAT chunks.
class Compressor {
  public:
    explicit Compressor(PngFile& png) : png_(png), out_(ChunkData) {
        if (deflateInit(&stream_, 6) != Z_OK) {
            throw std::runtime_error("the PNG compressor could not start");
        }
    }
    ~Compressor() { deflateEnd(&stream_); }
    // A copy would share zlib's state, which both destructors would then free.
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    void Add(const uint8_t* data, std::size_t size) { Run(data, size, Z_NO_FLUSH); }
    void Finish() { Run(nullptr, 0, Z_FINISH); }

  private:
    // Output gathers in out_ across calls, so a chunk goes out only when its 65536 bytes are full
    // or the stream ends. A full buffer also means that zlib may hold more output, so the loop
    // goes round again with an empty one even when the input is used up; with Z_FINISH it runs
    // until Z_STREAM_END.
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
                throw std::runtime_error("the PNG compressor failed");
            }
        }
    }

    PngFile& png_;
    z_stream stream_{};
    std::vector<uint8_t> out_;
    std::size_t used_ = 0;
};

} // namespace

bool WritePngInStrips(const std::string& fileName, int width, int height,
                      const std::function<void(QImage& strip, int top)>& drawStrip, int stripRows,
                      const PngProgress& progress) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("a PNG needs a width and a height");
    }
    PngFile png(fileName);
    static constexpr std::array<uint8_t, 8> Signature = {137, 80, 78, 71, 13, 10, 26, 10};
    png.Write(Signature.data(), Signature.size());
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter method, no interlace
    png.Chunk("IHDR", header.data(), header.size());

    Compressor compressor(png);
    if (stripRows <= 0) {
        // A width of 8192 gives 4194304 / 8192 = 512 rows, cut to the height; a width above
        // 4194304 still gets one row.
        stripRows = static_cast<int>(std::clamp<int64_t>(StripPixels / width, 1, height));
    }
    stripRows = std::min(stripRows, height);
    QImage strip(width, stripRows, QImage::Format_RGB32);
    if (strip.isNull()) {
        throw std::runtime_error("not enough memory for a strip of the picture");
    }
    std::vector<uint8_t> row(1 + static_cast<std::size_t>(width) * 3);
    row[0] = 0; // filter type None
    for (int top = 0; top < height; top += stripRows) {
        drawStrip(strip, top);
        // The strip keeps its full size to the end: with 1000 rows in strips of 300, the last
        // starts at 900 and only 100 of its rows are written.
        const int rows = std::min(stripRows, height - top);
        for (int y = 0; y < rows; ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            uint8_t* out = row.data() + 1;
            for (int x = 0; x < width; ++x) {
                *out++ = static_cast<uint8_t>(qRed(pixels[x]));
                *out++ = static_cast<uint8_t>(qGreen(pixels[x]));
                *out++ = static_cast<uint8_t>(qBlue(pixels[x]));
            }
            compressor.Add(row.data(), row.size());
        }
        if (progress && !progress(top + rows, height)) {
            return false; // the unfinished temporary file is discarded with png
        }
    }
    // Finish must come before IEND, as it writes the remaining IDAT data and IEND has to be the
    // file's last chunk.
    compressor.Finish();
    png.Chunk("IEND", nullptr, 0);
    png.Commit();
    return true;
}

bool WriteMapPng(const std::string& fileName, IslandMapRenderer& renderer, const TexGlobals::State& s,
                 const ImageDataList& pictures, const MapGeometry& geometry, const MapStyle& style,
                 const PngProgress& progress) {
    // The last region may reach below the map, since the strip's height does not shrink; the 0
    // passed for stripRows lets the writer choose that height.
    return WritePngInStrips(fileName, geometry.side, geometry.side, [&](QImage& strip, int top) {
        renderer.DrawRegion(s, pictures, geometry, style, QRect(0, top, geometry.side, strip.height()),
                            strip);
    }, 0, progress);
}

} // namespace IslandViews
