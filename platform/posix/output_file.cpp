// The writer and the replacing of a target: every system call of OutputFile and
// OutputBatch. The temporary names are in temporary_names.cpp, the rules that are no
// system call in ../output_rules.cpp.
#include "platform/output_file.h"

#include "platform/io_error.h"
#include "platform/posix/posix_parts.h"
#include "platform/run_inputs.h"
#include "platform/system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constinit std::atomic<bool> namedTemporaryFiles{false};
constinit std::atomic<bool> failModeSteps{false};

std::string ReasonOf(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

// The open-file limit ran out: a batch commits what it holds and tries again.
class OpenLimitReached : public IoError {
  public:
    using IoError::IoError;
};

[[noreturn]] void ThrowFor(const std::string& shown, const char* operation, int error) {
    if (error == EMFILE || error == ENFILE) {
        throw OpenLimitReached(shown, operation, ReasonOf(error));
    }
    throw IoError(shown, operation, ReasonOf(error));
}

// What has the target's name and may be replaced: nothing, a regular file or a link to a
// regular file or to nothing. Only looked at, never opened.
struct Existing {
    bool exists = false;
    bool regular = false; // a regular file itself, not a link
    struct stat info {};
};

Existing CheckTarget(int folder, const std::string& name, const std::string& shown) {
    Existing existing;
    if (::fstatat(folder, name.c_str(), &existing.info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            throw IoError(shown, "create", ReasonOf(errno));
        }
        return existing;
    }
    existing.exists = true;
    struct stat seen = existing.info;
    if (S_ISLNK(seen.st_mode)) {
        // A link is replaced when it leads to a regular file or nowhere; a link to a
        // device or a folder stands for that device or folder.
        if (::fstatat(folder, name.c_str(), &seen, 0) != 0) {
            return existing;
        }
        if (S_ISREG(seen.st_mode)) {
            return existing;
        }
    }
    if (S_ISDIR(seen.st_mode)) {
        throw IoError(shown, "create", "is a folder, not a file");
    }
    if (!S_ISREG(seen.st_mode)) {
        throw IoError(shown, "create", "not a regular file");
    }
    existing.regular = true;
    return existing;
}

// Gives the nameless file behind fd the name `name` in folder. 0 or the errno value.
int LinkNameless(int fd, int folder, const std::string& name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, path, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const int error = errno;
    if (error == ENOENT) {
        // No /proc: the direct way, which needs a privilege most users lack.
        if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
        return errno == EPERM || errno == ENOENT ? error : errno;
    }
    return error;
}

// A mode or owner that the file system cannot hold (FAT, exFAT, NTFS through FUSE) does
// not make the file any less written.
bool FileSystemHasNoModes(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

int ChangeMode(int fd, unsigned mode) {
    if (failModeSteps.load()) {
        return ENOSYS;
    }
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int ChangeOwner(int fd, uid_t owner, gid_t group) {
    if (failModeSteps.load()) {
        return ENOSYS;
    }
    return ::fchown(fd, owner, group) == 0 ? 0 : errno;
}

} // namespace

class OutputFile::Impl {
  public:
    explicit Impl(const std::filesystem::path& target);
    ~Impl();

    void Write(const void* data, std::size_t size);
    void Commit();
    void CheckOpen() const;
    void SyncData();
    void PutInPlace();
    void SyncFolder() const noexcept;
    void Discard() noexcept;

    std::filesystem::path target_;
    std::string targetText_; // for messages
    bool stream_ = false;
    bool committed_ = false;
    int fd_ = -1;

  private:
    [[noreturn]] void Fail(const char* operation, int error);
    void OpenStream(int descriptor);
    void CreateTemporary();
    void StartWriteBack() noexcept;
    void LinkOver();

    std::string name_;       // the target's last component, relative to folder_
    int folder_ = -1;        // the target's folder, open
    bool folderReadable_ = false;
    bool nameless_ = false;  // O_TMPFILE: no name until it is linked
    std::string temporary_;  // the temporary name in folder_, empty when there is none
    int slot_ = -1;          // registry slot of the temporary name, -1 when it has none
    unsigned finalMode_ = 0; // permission bits the file gets just before it is put in place
    uint64_t written_ = 0;       // bytes written so far
    uint64_t writeBackFrom_ = 0; // where the bytes not yet handed to write-back begin
};

unsigned ProcessUmask() {
    static const unsigned mask = [] {
        // Read without changing it, so no other thread ever sees a wrong umask.
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0) {
                return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777u;
            }
        }
        const mode_t old = ::umask(0022);
        ::umask(old);
        return static_cast<unsigned>(old) & 0777u;
    }();
    return mask;
}

namespace Testing {
void UseNamedTemporaryFiles(bool named) {
    namedTemporaryFiles.store(named);
}
void FailModeSteps(bool fail) {
    failModeSteps.store(fail);
}
} // namespace Testing

OutputFile::OutputFile(const std::filesystem::path& target) : impl_(std::make_unique<Impl>(target)) {}
OutputFile::~OutputFile() = default;
void OutputFile::Write(const void* data, std::size_t size) {
    impl_->Write(data, size);
}
void OutputFile::Commit() {
    impl_->Commit();
}
bool OutputFile::IsStream() const {
    return impl_->stream_;
}

OutputFile::Impl::Impl(const std::filesystem::path& target)
    : target_(target), targetText_(target.native() == "-" ? "standard output" : target.string()) {
    if (const int descriptor = DescriptorOfName(target_); descriptor >= 0) {
        OpenStream(descriptor);
        return;
    }
    if (IsGameFileName(target_)) {
        throw IoError(targetText_, "create", "quarnite never writes game files");
    }
    name_ = target_.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..") {
        throw IoError(targetText_, "create", "is a folder, not a file");
    }
    const std::filesystem::path parent = target_.parent_path();
    const char* folderName = parent.empty() ? "." : parent.c_str();
    folder_ = ::open(folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folderReadable_ = folder_ >= 0;
    if (folder_ < 0 && errno == EACCES) {
        // A folder we may write but not list still takes new files; only its sync is lost.
        folder_ = ::open(folderName, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folder_ < 0) {
        ThrowFor(targetText_, "create", errno);
    }
    try {
        const Existing existing = CheckTarget(folder_, name_, targetText_);
        finalMode_ = 0666u & ~ProcessUmask();
        if (existing.regular) {
            // A file the user may not write is not replaced, as a plain overwrite would not;
            // asked of the name without opening it (a device behind a swapped name never
            // sees an open).
            if (::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
                throw IoError(targetText_, "open", ReasonOf(errno));
            }
            finalMode_ = existing.info.st_mode & 0777u;
        }
        Posix::RemoveStaleTemporaryNames(folder_);
        CreateTemporary();
        // The replacement keeps the owner, when we may give it and the file system holds one.
        if (existing.regular &&
            (existing.info.st_uid != ::geteuid() || existing.info.st_gid != ::getegid())) {
            [[maybe_unused]] const int ignored = ChangeOwner(fd_, existing.info.st_uid, existing.info.st_gid);
        }
    } catch (...) {
        Discard();
        throw;
    }
}

void OutputFile::Impl::OpenStream(int descriptor) {
    if (!System::WasOpenAtStart(descriptor)) {
        // Its number is the program's own now (an event descriptor of the toolkit, say).
        throw IoError(targetText_, "write", ReasonOf(EBADF));
    }
    if (::fcntl(descriptor, F_GETFL) < 0) {
        throw IoError(targetText_, "write", ReasonOf(errno));
    }
    RunInputs::RefuseDescriptorOfAnInput(descriptor, targetText_);
    // What the program's own output routines hold goes first, in its order.
    std::fflush(descriptor == 1 ? stdout : descriptor == 2 ? stderr : nullptr);
    fd_ = descriptor;
    stream_ = true;
}

void OutputFile::Impl::CreateTemporary() {
    // Mode 0600 from birth: until it is whole nobody else may read it, whatever the
    // target's final mode.
    // A nameless file is linked into place through /proc (or, with a privilege most
    // users lack, without it); with neither it could never be put in place.
    static const bool canLink = ::access("/proc/self/fd", F_OK) == 0 || ::geteuid() == 0;
    if (canLink && !namedTemporaryFiles.load()) {
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            nameless_ = true;
            return;
        }
        // Refused by this file system or kernel: a named file instead. Any other reason
        // (no permission, no room) would refuse that just the same.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            ThrowFor(targetText_, "create", errno);
        }
    }
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = Posix::TemporaryName();
        slot_ = Posix::RegisterPending(folder_, temporary_);
        fd_ = ::openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) {
            error = errno;
            Posix::UnregisterPending(slot_);
            slot_ = -1;
            temporary_.clear();
            if (error != EEXIST) {
                break;
            }
        }
    }
    if (fd_ < 0) {
        // The user asked for the target; our temporary name would only puzzle.
        ThrowFor(targetText_, "create", error);
    }
}

OutputFile::Impl::~Impl() {
    if (!committed_) {
        Discard();
    } else if (folder_ >= 0) {
        ::close(folder_);
    }
}

void OutputFile::Impl::Discard() noexcept {
    if (stream_) {
        fd_ = -1; // the descriptor is the process's, not ours to close
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        temporary_.clear();
    }
    Posix::UnregisterPending(slot_);
    slot_ = -1;
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

void OutputFile::Impl::Fail(const char* operation, int error) {
    Discard();
    throw IoError(targetText_, operation, ReasonOf(error));
}

void OutputFile::Impl::Write(const void* data, std::size_t size) {
    CheckOpen();
    if (const int error = Posix::WriteAll(fd_, data, size); error != 0) {
        Fail("write", error);
    }
    written_ += size;
    StartWriteBack();
}

void OutputFile::Impl::StartWriteBack() noexcept {
    // A large file's pages start on their way to the disk while the rest is still being
    // made, so the sync at the end waits for little. Only a hint: a failure here shows
    // again, and is reported, at that sync.
    constexpr uint64_t Step = uint64_t{8} << 20;
    if (!stream_ && written_ - writeBackFrom_ >= Step) {
        ::sync_file_range(fd_, static_cast<off_t>(writeBackFrom_), static_cast<off_t>(written_ - writeBackFrom_),
                          SYNC_FILE_RANGE_WRITE);
        writeBackFrom_ = written_;
    }
}

void OutputFile::Impl::Commit() {
    CheckOpen();
    if (stream_) {
        // Written as it came; what the descriptor leads to is not ours to sync or close.
        committed_ = true;
        fd_ = -1;
        return;
    }
    SyncData();
    PutInPlace();
    SyncFolder();
}

void OutputFile::Impl::CheckOpen() const {
    if (fd_ < 0) {
        throw IoError(targetText_, "write", committed_ ? "already written" : "the write failed before");
    }
}

void OutputFile::Impl::SyncData() {
    // Synced before it is put in place, so after a crash the name holds the old file or
    // the new one, never an empty one.
    if (::fsync(fd_) != 0) {
        Fail("write", errno);
    }
}

void OutputFile::Impl::PutInPlace() {
    if (const int error = ChangeMode(fd_, finalMode_); error != 0 && !FileSystemHasNoModes(error)) {
        Fail("create", error);
    }
    // Something else may have taken the name since the start; a device or a folder there
    // is still not replaced.
    Existing existing;
    try {
        existing = CheckTarget(folder_, name_, targetText_);
    } catch (const IoError&) {
        Discard();
        throw;
    }
    if (nameless_) {
        int error = existing.exists ? EEXIST : LinkNameless(fd_, folder_, name_);
        if (error == EEXIST) {
            LinkOver();
            error = 0;
        }
        if (error != 0) {
            Fail("create", error);
        }
        ::close(fd_); // the data was synced; nothing a close could report is left
        fd_ = -1;
    } else {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail("write", errno);
        }
        if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
            Fail("rename", errno);
        }
        temporary_.clear();
        Posix::UnregisterPending(slot_);
        slot_ = -1;
    }
    committed_ = true;
}

void OutputFile::Impl::LinkOver() {
    // linkat never replaces a name: the file gets a short one of its own and is renamed
    // over the target at once. Only between these two calls does a name of ours exist.
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary_ = Posix::TemporaryName();
        slot_ = Posix::RegisterPending(folder_, temporary_);
        error = LinkNameless(fd_, folder_, temporary_);
        if (error != 0) {
            Posix::UnregisterPending(slot_);
            slot_ = -1;
            temporary_.clear();
        }
    }
    if (error != 0) {
        Fail("create", error);
    }
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        Fail("rename", errno);
    }
    temporary_.clear();
    Posix::UnregisterPending(slot_);
    slot_ = -1;
}

void OutputFile::Impl::SyncFolder() const noexcept {
    // The new name reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) does not make the written file any less whole.
    if (folderReadable_ && folder_ >= 0) {
        ::fsync(folder_);
    }
}

std::size_t PendingFileBudget() {
    rlimit limit{};
    uint64_t files = 1024; // the usual soft limit, where the system does not say
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        files = limit.rlim_cur == RLIM_INFINITY ? uint64_t{1} << 20 : static_cast<uint64_t>(limit.rlim_cur);
    }
    // Those open now, counted up to the limit (or a bound for a huge limit), and a reserve
    // for what the rest of the program opens while a batch is pending.
    uint64_t open = 0;
    const uint64_t counted = std::min<uint64_t>(files, 4096);
    for (uint64_t fd = 0; fd < counted; ++fd) {
        open += ::fcntl(static_cast<int>(fd), F_GETFD) >= 0 ? 1 : 0;
    }
    constexpr uint64_t Reserve = 16;
    const uint64_t left = files > open + Reserve ? files - open - Reserve : 0;
    return static_cast<std::size_t>(std::max<uint64_t>(1, left / 2));
}

OutputBatch::OutputBatch() = default;
OutputBatch::~OutputBatch() = default;

void OutputBatch::Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    std::unique_ptr<OutputFile> file;
    try {
        file = std::make_unique<OutputFile>(target);
    } catch (const OpenLimitReached&) {
        if (files_.empty()) {
            throw;
        }
        // Out of descriptors: what is pending goes into place now, and the batch goes on.
        Commit();
        file = std::make_unique<OutputFile>(target);
    }
    file->Write(data, size);
    files_.push_back(std::move(file));
}

void OutputBatch::Commit() {
    for (const auto& file : files_) {
        file->impl_->CheckOpen();
    }
    // The first file of each folder stands for its folder: one syncfs through it reaches
    // every file on that file system; where the system refuses, each file is synced alone.
    std::vector<OutputFile::Impl*> firstInFolder;
    for (const auto& file : files_) {
        OutputFile::Impl* impl = file->impl_.get();
        if (impl->stream_) {
            continue;
        }
        const auto sameFolder = [impl](const OutputFile::Impl* other) {
            return other->target_.parent_path() == impl->target_.parent_path();
        };
        if (std::find_if(firstInFolder.begin(), firstInFolder.end(), sameFolder) == firstInFolder.end()) {
            firstInFolder.push_back(impl);
        }
    }
    bool synced = true;
    for (OutputFile::Impl* impl : firstInFolder) {
        synced = synced && ::syncfs(impl->fd_) == 0;
    }
    // Each folder that got a file is synced once, through the first file put in place there.
    const auto syncFolders = [this] {
        std::vector<std::filesystem::path> done;
        for (const auto& file : files_) {
            const OutputFile::Impl* impl = file->impl_.get();
            const std::filesystem::path folder = impl->target_.parent_path();
            if (impl->committed_ && !impl->stream_ && std::find(done.begin(), done.end(), folder) == done.end()) {
                impl->SyncFolder();
                done.push_back(folder);
            }
        }
    };
    try {
        for (const auto& file : files_) {
            OutputFile::Impl* impl = file->impl_.get();
            if (impl->stream_) {
                impl->Commit();
                continue;
            }
            if (!synced) {
                impl->SyncData();
            }
            impl->PutInPlace();
        }
    } catch (const IoError&) {
        // The files already in place are there to stay: their names reach the disk too.
        syncFolders();
        files_.clear();
        throw;
    }
    syncFolders();
    files_.clear();
}

void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    OutputFile file(target);
    file.Write(data, size);
    file.Commit();
}

} // namespace Platform
