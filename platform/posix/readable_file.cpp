// Opening regular files and folders for reading.
#include "platform/readable_file.h"

#include "platform/io_error.h"
#include "platform/run_inputs.h"
#include "platform/system.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// It has no destructor of its own: the owning ReadableFile closes fd, and -1 means there is
// nothing to close.
class ReadableFile::Handle {
  public:
    int fd = -1;
};

class ReadableFolder::Handle {
  public:
    int fd = -1;
};

namespace {

void RefuseAllButRegularFiles(const struct stat& info, const std::string& fileName) {
    if (S_ISDIR(info.st_mode)) {
        throw IoError(fileName, "open", "is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        throw IoError(fileName, "open", "not a regular file");
    }
}

// A FIFO without a writer would block the open and a device could pour out bytes without
// end, so the name is looked at before it is opened, and O_NONBLOCK keeps the open itself
// from waiting should the name change in between. The opened file is looked at again.
int OpenRegular(int folder, const char* name, const std::string& shown, int64_t& size) {
    struct stat info {};
    // Flags of 0 follow symbolic links, so a link to a regular file passes. A relative name is
    // looked up in folder, while an absolute one ignores it.
    if (::fstatat(folder, name, &info, 0) != 0) {
        throw IoError::fromErrno(shown, "open");
    }
    RefuseAllButRegularFiles(info, shown);
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw IoError::fromErrno(shown, "open");
    }
    // No Handle owns fd until this function returns, so a throw from here on has to close it
    // first.
    try {
        if (::fstat(fd, &info) != 0) {
            throw IoError::fromErrno(shown, "size");
        }
        RefuseAllButRegularFiles(info, shown);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // The size comes from the fstat of the opened descriptor, not from the earlier look at the
    // name, which may have led to another file.
    size = static_cast<int64_t>(info.st_size);
    // Device and inode identify the file whatever name or link it was reached by.
    RunInputs::Note({static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)});
    return fd;
}

} // namespace

// The Handle exists before the open, with fd at -1. When OpenRegular throws, the destructor does
// not run, but the Handle is still freed as a member and holds no descriptor.
ReadableFile::ReadableFile(const std::filesystem::path& fileName)
    : fileName_(fileName.string()), handle_(std::make_unique<Handle>()) {
    handle_->fd = OpenRegular(AT_FDCWD, fileName.c_str(), fileName_, size_);
}

ReadableFile::ReadableFile(const ReadableFolder& folder, const std::filesystem::path& name)
    : fileName_((folder.Path() / name).string()), handle_(std::make_unique<Handle>()) {
    handle_->fd = OpenRegular(folder.handle_->fd, name.c_str(), fileName_, size_);
}

// The moved-from object is left with a null handle_, which the destructor tests for; ReadSome must
// not be called on it any more.
ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fileName_(std::move(other.fileName_)), handle_(std::move(other.handle_)), size_(other.size_) {}

ReadableFile::~ReadableFile() {
    if (handle_ && handle_->fd >= 0) {
        ::close(handle_->fd);
    }
}

std::size_t ReadableFile::ReadSome(void* target, std::size_t size) const {
    for (;;) {
        // Fewer bytes than asked for is a normal result and is passed on, so a caller that needs a
        // full count has to loop, as ReadExactly does.
        const ssize_t got = ::read(handle_->fd, target, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoError::fromErrno(fileName_, "read");
        }
    }
}

ReadableFolder::ReadableFolder(const std::filesystem::path& folder)
    : path_(folder), handle_(std::make_unique<Handle>()) {
    // The parent path of a bare file name is empty, and opening an empty name fails, so it stands
    // for the current folder.
    const char* name = folder.empty() ? "." : folder.c_str();
    handle_->fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle_->fd < 0 && errno == EACCES) {
        // A folder we may pass but not list still lets its files be opened.
        handle_->fd = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (handle_->fd < 0) {
        throw IoError::fromErrno(folder.string(), "open");
    }
}

ReadableFolder::ReadableFolder(ReadableFolder&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::move(other.handle_)) {}

ReadableFolder::~ReadableFolder() {
    if (handle_ && handle_->fd >= 0) {
        ::close(handle_->fd);
    }
}

bool ReadableFolder::Holds(const std::filesystem::path& name) const {
    struct stat info {};
    // Every failure gives false, a folder that may not be searched as much as a missing name.
    return ::fstatat(handle_->fd, name.c_str(), &info, 0) == 0;
}

NameKind KindOf(const std::filesystem::path& name) {
    struct stat info {};
    // As stat follows links, a link whose target is gone fails with ENOENT and counts as Missing.
    if (::stat(name.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return {NameKind::Missing, {}};
        }
        return {NameKind::Unknown, std::generic_category().message(errno)};
    }
    if (S_ISDIR(info.st_mode)) {
        return {NameKind::Folder, {}};
    }
    return {S_ISREG(info.st_mode) ? NameKind::RegularFile : NameKind::Other, {}};
}

bool IsRegularFile(const std::filesystem::path& fileName) {
    return KindOf(fileName).kind == NameKind::RegularFile;
}

} // namespace Platform
