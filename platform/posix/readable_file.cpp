#include "platform/readable_file.h"

#include "platform/io_error.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

void RefuseAllButRegularFiles(const struct stat& info, const std::string& fileName) {
    if (S_ISDIR(info.st_mode)) {
        throw IoError(fileName, "open", "is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        throw IoError(fileName, "open", "not a regular file");
    }
}

} // namespace

// A FIFO without a writer would block the open and a device could pour out bytes without
// end, so the name is looked at before it is opened, and O_NONBLOCK keeps the open itself
// from waiting should the name change in between.
ReadableFile::ReadableFile(const std::string& fileName) : fileName_(fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
        throw IoError::fromErrno(fileName, "open");
    }
    RefuseAllButRegularFiles(info, fileName);
    handle_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle_ < 0) {
        throw IoError::fromErrno(fileName, "open");
    }
    // The constructor has not finished, so the destructor would not close it.
    const auto closeAndThrow = [this](const IoError& error) {
        ::close(handle_);
        throw error;
    };
    if (::fstat(handle_, &info) != 0) {
        closeAndThrow(IoError::fromErrno(fileName, "size"));
    }
    try {
        RefuseAllButRegularFiles(info, fileName);
    } catch (const IoError& error) {
        closeAndThrow(error);
    }
    size_ = static_cast<int64_t>(info.st_size);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fileName_(std::move(other.fileName_)), handle_(std::exchange(other.handle_, -1)), size_(other.size_) {}

ReadableFile::~ReadableFile() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

std::size_t ReadableFile::ReadSome(void* target, std::size_t size) const {
    for (;;) {
        const ssize_t got = ::read(handle_, target, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoError::fromErrno(fileName_, "read");
        }
    }
}

bool IsRegularFile(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace Platform
