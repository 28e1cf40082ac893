// Reading a file whole: the same on every system, built on ReadableFile.
#include "platform/readable_file.h"

#include "platform/io_error.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Platform {

int32_t ReadWholeFile(const std::filesystem::path& fileName, std::vector<uint8_t>& bytes) {
    const ReadableFile file(fileName);
    // The limit itself, 2147483647, is refused too, so length + 1 still fits in 32 signed bits.
    if (file.Size() >= std::numeric_limits<int32_t>::max()) {
        throw IoError(fileName.string(), "read", "file is too large (2 GB or more)");
    }
    const auto length = static_cast<std::size_t>(file.Size());
    // A larger vector from an earlier read keeps its size and its old bytes after the zero, so
    // callers must go by the returned length, not by bytes.size().
    if (bytes.size() < length + 1) {
        bytes.resize(length + 1);
    }
    ReadExactly(file, bytes.data(), length, fileName);
    bytes[length] = 0;
    return static_cast<int32_t>(length);
}

void ReadExactly(const ReadableFile& file, uint8_t* target, std::size_t length, const std::filesystem::path& shown,
                 std::size_t piece, const std::function<void(std::size_t in)>& onPiece) {
    std::size_t in = 0;
    while (in < length) {
        // With length 10 and piece 4, full reads ask for 4, 4 and 2 bytes, and onPiece gets 4, 8
        // and 10.
        const std::size_t want = piece > 0 ? std::min(length - in, piece) : length - in;
        const std::size_t got = file.ReadSome(target + in, want);
        if (got == 0) {
            throw IoError(shown.string(), "read", "file changed size while being read");
        }
        in += got;
        if (onPiece) {
            onPiece(in);
        }
    }
}

bool FileHolds(const std::filesystem::path& fileName, std::string_view tag) {
    const ReadableFile input(fileName);
    std::vector<char> block(65536);
    std::size_t kept = 0;
    for (;;) {
        const std::size_t read = input.ReadSome(block.data() + kept, block.size() - kept);
        if (read == 0) {
            return false;
        }
        const std::string_view bytes(block.data(), kept + read);
        if (bytes.find(tag) != std::string_view::npos) {
            return true;
        }
        // For a 4-byte tag the last 3 bytes move to the front, enough to complete a tag cut by the
        // block's end. The two ranges can overlap, hence memmove.
        kept = std::min(bytes.size(), tag.size() - 1);
        std::memmove(block.data(), block.data() + bytes.size() - kept, kept);
    }
}

} // namespace Platform
