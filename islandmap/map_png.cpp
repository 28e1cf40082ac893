#include "map_png.h"

#include "islandviews/island_run.h"
#include "platform/io_error.h"
#include "platform/output_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace IslandViews {

namespace {

constexpr std::size_t ChunkData = 1 << 18;  // bytes of compressed data per IDAT chunk
constexpr int64_t PieceBytes = 1 << 21;     // about 2 MB of PNG rows per strip
constexpr std::size_t Window = 32768;       // deflate's reach back into earlier rows
constexpr std::size_t SliceBytes = 1 << 20; // input a worker deflates between looks at the stop flag
constexpr int64_t MaxPieceBytes = 1 << 30;  // the most rows a caller's strip size may put in a piece

// zlib's level 3, the strongest of its fast levels: on texture maps within 4% of the
// size of level 6, where level 1 gives a file more than a quarter larger (tile pictures
// repeat, and only the longer hash chains find the earlier copies); at well under half
// level 6's time (bench/bench_map_png.cpp measures the levels on strips of such a map).
constexpr int Level = 3;
// The level's own settings, given once more after each reset.
struct Tuning {
    int goodLength = 4;
    int maxInsert = 6; // zlib's max_lazy, which its fast levels use as this
    int niceLength = 32;
    int maxChain = 32;
};
constexpr Tuning Tune{};

void PutBigEndian(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

class PngFile {
  public:
    explicit PngFile(const std::filesystem::path& fileName) : file_(fileName) {}

    // Writes the chunk's length and type, its data straight from where it lies, and the CRC.
    void Chunk(const char (&type)[5], const uint8_t* data, std::size_t size) {
        std::array<uint8_t, 8> head{};
        PutBigEndian(head.data(), static_cast<uint32_t>(size));
        std::copy(type, type + 4, head.begin() + 4);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), head.data() + 4, 4);
        if (size > 0) { // zlib takes a null buffer as a request for the starting value
            crc = crc32_z(crc, data, size);
        }
        std::array<uint8_t, 4> tail{};
        PutBigEndian(tail.data(), static_cast<uint32_t>(crc));
        Write(head.data(), head.size());
        if (size > 0) {
            Write(data, size);
        }
        Write(tail.data(), tail.size());
    }

    void Write(const uint8_t* data, std::size_t size) { file_.Write(data, size); }

    void Commit() { file_.Commit(); }

  private:
    Platform::OutputFile file_; // discards its temporary file unless committed
};

// Writes the zlib stream as IDAT chunks of ChunkData bytes. Whole chunks are written
// straight from the caller's bytes; only what is left over waits in the buffer.
class IdatWriter {
  public:
    explicit IdatWriter(PngFile& png) : png_(png) { buffer_.reserve(ChunkData); }

    void Add(const uint8_t* data, std::size_t size) {
        if (!buffer_.empty()) {
            const std::size_t n = std::min(size, ChunkData - buffer_.size());
            buffer_.insert(buffer_.end(), data, data + n);
            data += n;
            size -= n;
            if (buffer_.size() < ChunkData) {
                return;
            }
            Flush();
        }
        for (; size >= ChunkData; data += ChunkData, size -= ChunkData) {
            png_.Chunk("IDAT", data, ChunkData);
        }
        buffer_.assign(data, data + size);
    }

    void Flush() {
        if (!buffer_.empty()) {
            png_.Chunk("IDAT", buffer_.data(), buffer_.size());
            buffer_.clear();
        }
    }

  private:
    PngFile& png_;
    std::vector<uint8_t> buffer_;
};

// One strip's rows on their way into the file. Each piece is deflated on its own as raw
// deflate, primed with the last 32 KB of the rows before it so it compresses as if the
// stream had run on, and ended on a byte boundary (a sync flush; the last piece finishes
// the stream). Joined in order the pieces are one deflate stream.
struct Piece {
    std::vector<uint8_t> rows;       // filter byte and RGB bytes of each row
    std::vector<uint8_t> dictionary; // the tail of the rows before this piece
    // The deflated rows: the first packedSize bytes of a buffer kept from piece to piece and
    // left uninitialised, as deflate writes every byte that is used.
    std::unique_ptr<uint8_t[]> packed;
    std::size_t packedCapacity = 0;
    std::size_t packedSize = 0;
    uLong adler = 0; // Adler-32 of rows
    bool last = false;
    int rowsEnd = 0; // rows of the picture finished with this piece
    bool done = false;
    std::exception_ptr error;
};

// A raw deflate stream kept by one worker for all its pieces: resetting it between pieces
// spares zlib allocating and faulting in its window and tables for every strip.
class Compressor {
  public:
    Compressor() {
        if (deflateInit2(&stream_, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("the PNG compressor could not start");
        }
    }
    ~Compressor() { deflateEnd(&stream_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    z_stream& Fresh() {
        // A reset brings back the level's own settings, so the tuning follows each one.
        if (deflateReset(&stream_) != Z_OK ||
            deflateTune(&stream_, Tune.goodLength, Tune.maxInsert, Tune.niceLength, Tune.maxChain) != Z_OK) {
            throw std::runtime_error("the PNG compressor failed");
        }
        return stream_;
    }

  private:
    z_stream stream_{};
};

void Deflate(Piece& piece, Compressor& compressor, const std::atomic<bool>& stop) {
    z_stream& stream = compressor.Fresh();
    if (!piece.dictionary.empty() &&
        deflateSetDictionary(&stream, piece.dictionary.data(), static_cast<uInt>(piece.dictionary.size())) !=
            Z_OK) {
        throw std::runtime_error("the PNG compressor failed");
    }
    // The bound covers a whole stream; a sync flush adds at most an empty stored block.
    // A piece holds at most MaxPieceBytes, within zlib's 32-bit counts on every system.
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(piece.rows.size())) + 16;
    if (piece.packedCapacity < bound) {
        piece.packed.reset();
        piece.packedCapacity = 0;
        piece.packed.reset(new uint8_t[bound]);
        piece.packedCapacity = bound;
    }
    stream.next_out = piece.packed.get();
    stream.avail_out = static_cast<uInt>(bound);
    std::size_t offset = 0;
    for (;;) {
        if (stop) {
            return;
        }
        const std::size_t n = std::min(SliceBytes, piece.rows.size() - offset);
        stream.next_in = piece.rows.data() + offset;
        stream.avail_in = static_cast<uInt>(n);
        offset += n;
        const bool end = offset == piece.rows.size();
        const int flush = !end ? Z_NO_FLUSH : piece.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        // With room for the whole bound, deflate takes all the input and completes the flush.
        // A sync flush is complete only if it left room in the output: one that filled
        // the buffer to its end may have more to write.
        if (stream.avail_in != 0 || (result != Z_OK && result != Z_STREAM_END) ||
            (flush == Z_FINISH && result != Z_STREAM_END) ||
            (flush == Z_SYNC_FLUSH && stream.avail_out == 0)) {
            throw std::runtime_error("the PNG compressor failed");
        }
        if (end) {
            break;
        }
    }
    piece.packedSize = bound - stream.avail_out;
    piece.adler = adler32_z(adler32(0L, Z_NULL, 0), piece.rows.data(), piece.rows.size());
}

// Worker threads that deflate pieces as they are handed in. The destructor stops the
// workers (a piece being deflated is dropped within a slice) and waits for them, so no
// worker outlives the pieces it was given.
class DeflatePool {
  public:
    explicit DeflatePool(int workers) {
        try {
            for (int k = 0; k < workers; ++k) {
                threads_.emplace_back([this] { Work(); });
            }
        } catch (...) {
            Stop(); // the workers already started must not be left running
            throw;
        }
    }
    ~DeflatePool() { Stop(); }
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    void Submit(Piece& piece) {
        piece.done = false;
        piece.error = nullptr;
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(&piece);
        }
        work_.notify_one();
    }

    // Waits until piece is deflated; rethrows what went wrong in the worker.
    void Wait(Piece& piece) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return piece.done; });
        if (piece.error) {
            std::rethrow_exception(piece.error);
        }
    }

  private:
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    void Work() {
        std::unique_ptr<Compressor> compressor; // made with the first piece, so its failure is that piece's
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (stop_) {
                    return;
                }
                piece = queue_.front();
                queue_.pop_front();
            }
            std::exception_ptr error;
            try {
                if (!compressor) {
                    compressor = std::make_unique<Compressor>();
                }
                Deflate(*piece, *compressor, stop_);
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                piece->error = error;
                piece->done = true;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Piece*> queue_;
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

// The two-byte zlib header: deflate with a 32 KB window, no preset dictionary, and the
// level hint that belongs to Level.
std::array<uint8_t, 2> ZlibHeader() {
    const int hint = Level <= 1 ? 0 : Level <= 5 ? 1 : Level == 6 ? 2 : 3;
    const int cmf = 0x78;
    int flg = hint << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    return {static_cast<uint8_t>(cmf), static_cast<uint8_t>(flg)};
}

// Fills piece.rows with rows of strip as PNG rows: filter type None, then RGB.
void PackRows(const Imaging::MapPicture& strip, int rows, Piece& piece) {
    const int width = strip.Width();
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 3;
    piece.rows.resize(rowBytes * static_cast<std::size_t>(rows));
    uint8_t* out = piece.rows.data();
    for (int y = 0; y < rows; ++y) {
        const uint32_t* pixels = strip.Row(y);
        *out++ = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[x];
            out[0] = static_cast<uint8_t>(Imaging::RedOf(p));
            out[1] = static_cast<uint8_t>(Imaging::GreenOf(p));
            out[2] = static_cast<uint8_t>(Imaging::BlueOf(p));
            out += 3;
        }
    }
}

} // namespace

bool WritePngInStrips(const std::filesystem::path& fileName, int width, int height,
                      const std::function<void(Imaging::MapPicture& strip, int top)>& drawStrip, int stripRows,
                      const PngProgress& progress) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("a PNG needs a width and a height");
    }
    PngFile png(fileName);
    static constexpr std::array<uint8_t, 8> Signature = {137, 80, 78, 71, 13, 10, 26, 10};
    png.Write(Signature.data(), Signature.size());
    std::array<uint8_t, 13> header = {
        0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0}; // 8 bits, RGB, deflate, no filter method, no interlace
    PutBigEndian(header.data(), static_cast<uint32_t>(width));
    PutBigEndian(header.data() + 4, static_cast<uint32_t>(height));
    png.Chunk("IHDR", header.data(), header.size());

    const int64_t rowBytes = 1 + int64_t{width} * 3;
    if (stripRows <= 0) {
        stripRows = static_cast<int>(std::clamp<int64_t>(PieceBytes / rowBytes, 1, height));
    }
    // A strip's rows and their deflated bytes stay well within zlib's 32-bit counts.
    stripRows =
        std::min({stripRows, height, static_cast<int>(std::max<int64_t>(1, MaxPieceBytes / rowBytes))});
    Imaging::MapPicture strip(width, stripRows);
    if (strip.IsNull()) {
        throw std::runtime_error("not enough memory for a strip of the picture");
    }

    IdatWriter idat(png);
    const std::array<uint8_t, 2> zlibHeader = ZlibHeader();
    idat.Add(zlibHeader.data(), zlibHeader.size());
    uLong adler = adler32(0L, Z_NULL, 0);

    // Pieces in order of the picture: at most two per worker and one more, so a worker
    // finds the next piece waiting while the oldest is written, and memory stays a few
    // strips whatever the picture's size. The pool is declared after them so
    // its workers are stopped before the pieces go.
    const int workers = static_cast<int>(WorkersPerCore());
    const std::size_t inFlightLimit = 2 * static_cast<std::size_t>(workers) + 1;
    std::deque<std::unique_ptr<Piece>> inFlight;
    std::vector<std::unique_ptr<Piece>> spare;
    DeflatePool pool(workers);

    // Writes the oldest piece once it is deflated; false when progress asks to stop.
    const auto writeOldest = [&]() -> bool {
        std::unique_ptr<Piece> piece = std::move(inFlight.front());
        inFlight.pop_front();
        pool.Wait(*piece);
        idat.Add(piece->packed.get(), piece->packedSize);
        adler = adler32_combine(adler, piece->adler, static_cast<z_off_t>(piece->rows.size()));
        const int rowsEnd = piece->rowsEnd;
        spare.push_back(std::move(piece));
        return !progress || progress(rowsEnd, height);
    };

    std::vector<uint8_t> tail; // the last Window bytes of the rows handed on so far
    for (int top = 0; top < height; top += stripRows) {
        if (inFlight.size() == inFlightLimit && !writeOldest()) {
            return false; // the unfinished temporary file is discarded with png
        }
        std::unique_ptr<Piece> piece;
        if (spare.empty()) {
            piece = std::make_unique<Piece>();
        } else {
            piece = std::move(spare.back());
            spare.pop_back();
        }
        drawStrip(strip, top);
        const int rows = std::min(stripRows, height - top);
        PackRows(strip, rows, *piece);
        piece->dictionary = tail;
        piece->last = top + rows == height;
        piece->rowsEnd = top + rows;
        if (piece->rows.size() >= Window) {
            tail.assign(piece->rows.end() - Window, piece->rows.end());
        } else {
            tail.insert(tail.end(), piece->rows.begin(), piece->rows.end());
            if (tail.size() > Window) {
                tail.erase(tail.begin(), tail.end() - Window);
            }
        }
        pool.Submit(*piece);
        inFlight.push_back(std::move(piece));
    }
    while (!inFlight.empty()) {
        if (!writeOldest()) {
            return false;
        }
    }
    std::array<uint8_t, 4> trailer{};
    PutBigEndian(trailer.data(), static_cast<uint32_t>(adler));
    idat.Add(trailer.data(), trailer.size());
    idat.Flush();
    png.Chunk("IEND", nullptr, 0);
    png.Commit();
    return true;
}

bool WriteMapPng(const std::filesystem::path& fileName, IslandMapRenderer& renderer, const TexGlobals::State& s,
                 const ImageDataList& pictures, const MapGeometry& geometry, const MapStyle& style,
                 const PngProgress& progress) {
    return WritePngInStrips(
        fileName, geometry.side, geometry.side,
        [&](Imaging::MapPicture& strip, int top) {
            renderer.DrawRegion(s, pictures, geometry, style, Imaging::PixelRect{0, top, geometry.side, strip.Height()},
                                strip.View());
        },
        0, progress);
}

} // namespace IslandViews
