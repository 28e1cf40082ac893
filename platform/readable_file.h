#pragma once
// Opening outside files for reading. Every reader of the game's files and the settings
// file opens them through ReadableFile, so this header and readable_file_posix.cpp are
// all the operating system a reader sees; another system needs another .cpp only.
//
// Anything that is not a regular file (a FIFO, a device, a socket) is refused before it
// is opened, with the reason "not a regular file"; a folder with "is a folder, not a
// file". Errors throw IoError naming the file with the system's own reason.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class ReadableFile {
  public:
    // Opens a regular file for reading without blocking on the open; the opened file is
    // checked again in case the name was given to something else in between.
    explicit ReadableFile(const std::string& fileName);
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

  private:
    std::string fileName_; // for messages
    int handle_ = -1;
    int64_t size_ = 0;
};

// Whether the name (following symbolic links) is a regular file.
bool IsRegularFile(const std::string& fileName);

} // namespace Platform
