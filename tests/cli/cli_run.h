#pragma once
// Runs the built quarnite-cli as a shell does (arguments as bytes, standard output and error
// into files) and collects what it printed and returned; the small helpers its tests share:
// folders that go again, files as bytes, tile bitmaps, and the pixels of a PNG it wrote.
// The program is the Linux build, or the one QUARNITE_CLI_UNDER_TEST names: with
// QUARNITE_CLI_UNDER_TEST_WINDOWS=1 beside it, a wrapper that runs the Windows build
// (scripts/wine-quarnite-cli). Its output is then read with "/" for the "\" Windows prints
// in paths, and the tests of what only Linux has are skipped.
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The program the tests run.
inline const std::string& CliUnderTest() {
    static const std::string program = [] {
        const char* named = std::getenv("QUARNITE_CLI_UNDER_TEST");
        return std::string(named != nullptr && *named != '\0' ? named : QUARNITE_CLI_PATH);
    }();
    return program;
}

// Whether that program is the Windows build (run under Wine through a wrapper).
inline bool CliIsWindowsProgram() {
    static const bool windows = [] {
        const char* flag = std::getenv("QUARNITE_CLI_UNDER_TEST_WINDOWS");
        return flag != nullptr && std::string_view(flag) == "1";
    }();
    return windows;
}

// Skips the test, with the reason, when the program under test is the Windows build.
#define SKIP_FOR_WINDOWS_PROGRAM(reason)                                                           \
    do {                                                                                           \
        if (CliIsWindowsProgram()) {                                                               \
            GTEST_SKIP() << "not for the Windows program: " << (reason);                           \
        }                                                                                          \
    } while (false)

// How the program under test words the reason for a file that is not there: Linux's
// strerror text, or the system message of the Windows program under Wine (Wine's text for
// ERROR_FILE_NOT_FOUND, which the program prints without its full stop).
inline std::string MissingFileReason() {
    return CliIsWindowsProgram() ? "File not found" : "No such file or directory";
}

// The Windows program's separator read as "/", as the Linux program prints it; in JSON,
// where it is escaped, "\\" is read as "/". Only a backslash inside a word that starts with
// "/" is a separator (the tests' files are all under absolute names), so that escapes in
// names (a\tb, \"quoted\") stay as printed. Linux output passes unchanged.
inline std::string AsLinuxPrints(const std::string& text) {
    if (!CliIsWindowsProgram()) {
        return text;
    }
    std::string read;
    read.reserve(text.size());
    std::size_t wordStart = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ' ' || c == '"' || c == '\t' || c == '\n' || c == ',') {
            read += c;
            wordStart = read.size();
        } else if (c == '\\' && wordStart < read.size() && read[wordStart] == '/') {
            read += '/';
            k += k + 1 < text.size() && text[k + 1] == '\\' ? 1 : 0;
        } else {
            read += c;
        }
    }
    return read;
}

struct CliRun {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Waits for the child; one that has not ended within a minute is killed and counted a failure.
inline int WaitForCli(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "quarnite-cli did not finish";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

// Starts program with arguments, each passed as its bytes, and the descriptors that
// actions sets up (destroyed here); the child's number, or 0 (with a test failure) when it
// cannot be started.
inline pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return 0;
    }
    return child;
}

// How the child ended, from its wait status.
template <typename Run> void NoteEnding(int status, Run& run) {
    run.crashed = !WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs program with arguments, each passed as its bytes, with standard input on the null
// device and standard output going to stdoutPath when given (out stays empty then).
inline CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& stdoutPath = {}) {
    CliRun run;
    char outName[] = "/tmp/quarnite_cli_out_XXXXXX";
    char errName[] = "/tmp/quarnite_cli_err_XXXXXX";
    const int outFd = stdoutPath.empty() ? ::mkstemp(outName) : ::open(stdoutPath.c_str(), O_WRONLY);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot make the output files";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    const pid_t child = SpawnProgram(program, arguments, actions);
    ::close(outFd);
    ::close(errFd);
    if (child != 0) {
        NoteEnding(WaitForCli(child), run);
    }
    if (stdoutPath.empty()) {
        run.out = AsLinuxPrints(ReadAll(outName));
        ::unlink(outName);
    }
    run.err = AsLinuxPrints(ReadAll(errName));
    ::unlink(errName);
    return run;
}

inline CliRun RunCli(const std::vector<std::string>& arguments, const std::string& stdoutPath = {}) {
    return RunProgram(CliUnderTest(), arguments, stdoutPath);
}

// The names of the plain files in folder, sorted; none when it cannot be read.
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The text split at each separator; a text that ends in one has an empty last part.
inline std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        parts.emplace_back(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) {
            return parts;
        }
        at = end + 1;
    }
}

inline std::vector<std::string> Lines(std::string_view text) {
    return Split(text, '\n');
}

// The lines that are not empty.
inline std::vector<std::string> NonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string& line : Lines(text)) {
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

inline std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        text += (k == 0 ? "" : std::string(separator)) + parts[k];
    }
    return text;
}

// A folder of its own under the system's temporary folder, removed with everything in it
// when the test ends.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarnite_cli_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string filePath(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Writes an island whose tiles are `ids`, in one row from the top left; returns path.
inline std::string WriteTileIsland(const std::string& path, std::vector<uint16_t> ids) {
    Tools::IslandPlan plan;
    plan.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), std::move(ids)}};
    Tools::WriteBytes(path, Tools::BuildIsland(plan));
    return path;
}

// Colours as 0xFFRRGGBB.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// A 24-bit BMP of side x side pixels all of one colour, as tile files are written.
inline Tools::Bytes SolidBitmap(int side, uint32_t colour) {
    Tools::BitmapPlan plan;
    plan.width = side;
    plan.height = side;
    plan.bitsPerPixel = 24;
    const int rowBytes = (side * 3 + 3) / 4 * 4;
    plan.pixels.assign(static_cast<std::size_t>(rowBytes * side), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * rowBytes + x * 3);
            plan.pixels[at] = static_cast<uint8_t>(colour);
            plan.pixels[at + 1] = static_cast<uint8_t>(colour >> 8);
            plan.pixels[at + 2] = static_cast<uint8_t>(colour >> 16);
        }
    }
    return Tools::BuildBitmap(plan);
}

// The pixels of a PNG file, as 0xFFRRGGBB from the top left, row by row.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool isNull() const { return pixels.empty(); }
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // How many pixels of the rectangle at (x, y) have the colour.
    int Count(int x, int y, int w, int h, uint32_t colour) const {
        int count = 0;
        for (int row = y; row < y + h && row < height; ++row) {
            for (int column = x; column < x + w && column < width; ++column) {
                count += At(column, row) == colour ? 1 : 0;
            }
        }
        return count;
    }
    int Count(uint32_t colour) const { return Count(0, 0, width, height, colour); }
};

namespace PngDetail {

inline uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) |
           (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | static_cast<uint8_t>(bytes[at + 3]);
}

// Undoes the filter of each row (None, Sub, Up, Average, Paeth) in place; false on a bad type.
inline bool Unfilter(std::vector<uint8_t>& data, std::size_t rowBytes, int height, int channels) {
    std::vector<uint8_t> previous(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = data.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
        const uint8_t type = row[0];
        uint8_t* line = row + 1;
        for (std::size_t k = 0; k < rowBytes; ++k) {
            const int a = k >= static_cast<std::size_t>(channels) ? line[k - channels] : 0;
            const int b = previous[k];
            const int c = k >= static_cast<std::size_t>(channels) ? previous[k - channels] : 0;
            int predicted = 0;
            if (type == 1) {
                predicted = a;
            } else if (type == 2) {
                predicted = b;
            } else if (type == 3) {
                predicted = (a + b) / 2;
            } else if (type == 4) {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (type != 0) {
                return false;
            }
            line[k] = static_cast<uint8_t>(line[k] + predicted);
        }
        previous.assign(line, line + rowBytes);
    }
    return true;
}

} // namespace PngDetail

// Reads an 8-bit RGB or RGBA PNG without interlacing, each chunk's CRC checked; a null
// picture for anything else.
inline PngPicture ReadPng(const std::string& path) {
    const std::string bytes = ReadAll(path);
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) {
        return {};
    }
    PngPicture picture;
    int channels = 0;
    std::string compressed;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = PngDetail::BigEndian(bytes, at);
        if (at + 12 + length > bytes.size()) {
            return {};
        }
        const std::string type = bytes.substr(at + 4, 4);
        const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (crc32(0, chunk, length + 4) != PngDetail::BigEndian(bytes, at + 8 + length)) {
            return {};
        }
        if (type == "IHDR" && length == 13) {
            picture.width = static_cast<int>(PngDetail::BigEndian(bytes, at + 8));
            picture.height = static_cast<int>(PngDetail::BigEndian(bytes, at + 12));
            const int colourType = static_cast<uint8_t>(bytes[at + 17]);
            if (bytes[at + 16] != 8 || bytes[at + 20] != 0 || (colourType != 2 && colourType != 6)) {
                return {};
            }
            channels = colourType == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            compressed += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    if (channels == 0 || picture.width <= 0 || picture.height <= 0) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels);
    std::vector<uint8_t> data((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    uLongf size = data.size();
    if (uncompress(data.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        size != data.size() || !PngDetail::Unfilter(data, rowBytes, picture.height, channels)) {
        return {};
    }
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* line = data.data() + static_cast<std::size_t>(y) * (rowBytes + 1) + 1;
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = line + static_cast<std::size_t>(x * channels);
            picture.pixels.push_back(Rgb(p[0], p[1], p[2]));
        }
    }
    return picture;
}
