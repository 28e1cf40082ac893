#pragma once
// Opening outside files for reading. Every reader of the game's files and the settings
// file opens them through ReadableFile or ReadWholeFile, so this header is all the
// operating system a reader sees; the system's side is posix/readable_file.cpp.
//
// Anything that is not a regular file (a FIFO, a device, a socket) is refused before it
// is opened, with the reason "not a regular file"; a folder with "is a folder, not a
// file". Errors throw IoError naming the file with the system's own reason.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class ReadableFolder;

class ReadableFile {
  public:
    // Opens a regular file for reading without blocking on the open; the opened file is
    // checked again in case the name was given to something else in between.
    explicit ReadableFile(const std::filesystem::path& fileName);
    // The same for a name inside an open folder, opened relative to it, so that the length
    // of the folder's path does not matter. Messages name the folder's path and the name.
    ReadableFile(const ReadableFolder& folder, const std::filesystem::path& name);
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ReadableFile& operator=(ReadableFile&&) = delete;
    ~ReadableFile();

    // The file's size in bytes when it was opened.
    int64_t Size() const { return size_; }

    // Reads up to size bytes into target and returns how many came; 0 at the end of the
    // file. An interrupted read is tried again; a failed one throws IoError ("read").
    std::size_t ReadSome(void* target, std::size_t size) const;

    class Handle; // the system's descriptor, in posix/readable_file.cpp

  private:
    std::string fileName_; // for messages
    std::unique_ptr<Handle> handle_;
    int64_t size_ = 0;
};

// A folder held open, so that names in it are opened relative to it (no whole path of
// PATH_MAX or more is ever handed to the system). Throws IoError when it cannot be opened.
class ReadableFolder {
  public:
    explicit ReadableFolder(const std::filesystem::path& folder);
    ReadableFolder(ReadableFolder&& other) noexcept;
    ReadableFolder(const ReadableFolder&) = delete;
    ReadableFolder& operator=(const ReadableFolder&) = delete;
    ReadableFolder& operator=(ReadableFolder&&) = delete;
    ~ReadableFolder();

    const std::filesystem::path& Path() const { return path_; }

    // Whether the folder holds something under name (links followed), asked relative to it.
    bool Holds(const std::filesystem::path& name) const;

    class Handle; // the system's descriptor, in posix/readable_file.cpp

  private:
    friend class ReadableFile;
    std::filesystem::path path_;
    std::unique_ptr<Handle> handle_;
};

// What a name leads to (symbolic links followed), asked of the system without opening it
// for reading. Missing covers a name one of whose parents is not a folder, as a plain
// "not there"; Unknown carries the system's reason (a parent that may not be searched, a
// name too long).
struct NameKind {
    enum Kind { Missing, Folder, RegularFile, Other, Unknown };
    Kind kind = Missing;
    std::string reason; // for Unknown
};
NameKind KindOf(const std::filesystem::path& name);

// Whether the name (following symbolic links) is a regular file.
bool IsRegularFile(const std::filesystem::path& fileName);

// Reads a whole regular file into bytes[0, length) and returns the length; the vector
// grows to at least length + 1 bytes (never shrinks) and bytes[length] is zero. Lengths of
// the game's files are 32-bit signed: a file of 2 GB or more is refused ("file is too
// large (2 GB or more)"); a file that shrinks while it is read gives "file changed size
// while being read".
int32_t ReadWholeFile(const std::filesystem::path& fileName, std::vector<uint8_t>& bytes);

// Reads exactly length bytes of file into target, in pieces of at most `piece` bytes when
// piece is not 0, calling onPiece (when given) with the count read so far after each.
// Throws IoError naming shown: the system's reason, or "file changed size while being
// read" when the file ends first.
void ReadExactly(const ReadableFile& file, uint8_t* target, std::size_t length, const std::filesystem::path& shown,
                 std::size_t piece = 0, const std::function<void(std::size_t in)>& onPiece = {});

// Whether the file holds tag (not empty) anywhere, read in blocks that overlap by the
// tag's length less one, so a tag across two blocks is found and a large file costs no
// more than its reading. Throws IoError when the file cannot be read.
bool FileHolds(const std::filesystem::path& fileName, std::string_view tag);

} // namespace Platform
