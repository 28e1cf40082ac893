#include "output_file.h"

#include "io_error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TexGlobals {

namespace {

// Temporary names a signal handler may have to remove. A slot is claimed (Filling),
// given its name, then published (Ready); the handler only reads Ready slots, so it never
// sees half a name. Names longer than a slot are not registered: such a path cannot be
// given to unlink() anyway.
enum SlotState : int { Free = 0, Filling = 1, Ready = 2 };
constexpr std::size_t PendingSlots = 64; // room for a whole batch and more
constexpr std::size_t LongestPendingName = 4096;

struct PendingName {
    std::atomic<int> state{Free};
    char name[LongestPendingName];
};

std::array<PendingName, PendingSlots>& PendingNames() {
    static std::array<PendingName, PendingSlots> names;
    return names;
}

int RegisterPending(const std::string& name) {
    if (name.size() >= LongestPendingName) {
        return -1;
    }
    auto& names = PendingNames();
    for (std::size_t k = 0; k < names.size(); ++k) {
        int expected = Free;
        if (names[k].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(names[k].name, name.c_str(), name.size() + 1);
            names[k].state.store(Ready);
            return static_cast<int>(k);
        }
    }
    return -1; // all slots taken: the file is written all the same, only not cleaned on a signal
}

void UnregisterPending(int slot) {
    if (slot >= 0) {
        PendingNames()[static_cast<std::size_t>(slot)].state.store(Free);
    }
}

// ".qn" and six random letters or digits: short enough for any name limit, whatever the
// target's name, and distinct from every name a user picks by chance.
std::string TemporaryName() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32) ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::string name = ".qn";
    for (int k = 0; k < 6; ++k) {
        name += Letters[random() % (sizeof Letters - 1)];
    }
    return name;
}

std::string ReasonOf(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

// What has the target's name and may be replaced: nothing, a regular file or a link.
struct Existing {
    bool exists = false;
    bool regular = false;
    struct stat info {};
};

Existing CheckTarget(const std::filesystem::path& target, const std::string& shown) {
    Existing existing;
    if (::lstat(target.c_str(), &existing.info) != 0) {
        if (errno != ENOENT) {
            throw IoError(shown, "create", ReasonOf(errno));
        }
        return existing;
    }
    existing.exists = true;
    if (S_ISDIR(existing.info.st_mode)) {
        throw IoError(shown, "create", "is a folder, not a file");
    }
    if (S_ISLNK(existing.info.st_mode)) {
        return existing;
    }
    if (!S_ISREG(existing.info.st_mode)) {
        throw IoError(shown, "create", "not a regular file");
    }
    existing.regular = true;
    return existing;
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& target) : target_(target), targetText_(target.string()) {
    const Existing existing = CheckTarget(target_, targetText_);
    if (existing.regular) {
        // A file the user may not write is not replaced, as a plain overwrite would not.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0) {
            throw IoError(targetText_, "open", ReasonOf(errno));
        }
        ::close(probe);
    }
    const std::filesystem::path folder = target_.parent_path();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = folder / TemporaryName();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        // The user asked for the target; our temporary name would only puzzle.
        throw IoError(targetText_, "create", ReasonOf(errno));
    }
    slot_ = RegisterPending(temporary_.string());
    if (existing.regular) {
        // The replacement keeps the owner (when we may give it) and the permission bits.
        if (existing.info.st_uid != ::geteuid() || existing.info.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, existing.info.st_uid, existing.info.st_gid);
        }
        if (::fchmod(fd_, existing.info.st_mode & 0777) != 0) {
            Fail("create", errno);
        }
    }
}

OutputFile::~OutputFile() {
    if (!committed_) {
        Discard();
    }
}

void OutputFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    UnregisterPending(slot_);
    slot_ = -1;
}

void OutputFile::Fail(const char* operation, int error) {
    Discard();
    throw IoError(targetText_, operation, ReasonOf(error));
}

void OutputFile::Write(const void* data, std::size_t size) {
    CheckOpen();
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("write", written < 0 ? errno : EIO);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        written_ += static_cast<uint64_t>(written);
    }
    StartWriteBack();
}

void OutputFile::StartWriteBack() noexcept {
#ifdef __linux__
    // A large file's pages start on their way to the disk while the rest is still being
    // made, so the sync at the end waits for little. Only a hint: a failure here shows
    // again, and is reported, at that sync.
    constexpr uint64_t Step = uint64_t{8} << 20;
    if (written_ - writeBackFrom_ >= Step) {
        ::sync_file_range(fd_, static_cast<off_t>(writeBackFrom_),
                          static_cast<off_t>(written_ - writeBackFrom_), SYNC_FILE_RANGE_WRITE);
        writeBackFrom_ = written_;
    }
#endif
}

void OutputFile::Commit() {
    CheckOpen();
    SyncData();
    CloseAndRename();
    SyncFolder();
}

void OutputFile::CheckOpen() const {
    if (fd_ < 0) {
        throw IoError(targetText_, "write", committed_ ? "already written" : "the write failed before");
    }
}

void OutputFile::SyncData() {
    // Synced before the rename, so after a crash the name holds the old file or the new
    // one, never an empty one.
    if (::fsync(fd_) != 0) {
        Fail("write", errno);
    }
}

void OutputFile::CloseAndRename() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail("write", errno);
    }
    // Something else may have taken the name since the start; a device or a folder there
    // is still not replaced.
    try {
        CheckTarget(target_, targetText_);
    } catch (const IoError&) {
        Discard();
        throw;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail("rename", errno);
    }
    committed_ = true;
    temporary_.clear();
    UnregisterPending(slot_);
    slot_ = -1;
}

void OutputFile::SyncFolder() const noexcept {
    // The rename itself reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) does not make the written file any less whole.
    const std::filesystem::path folder = target_.parent_path();
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void OutputBatch::Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    auto file = std::make_unique<OutputFile>(target);
    file->Write(data, size);
    files_.push_back(std::move(file));
}

void OutputBatch::Commit() {
    for (const auto& file : files_) {
        file->CheckOpen();
    }
    // The first file of each folder stands for its folder: one syncfs through it reaches
    // every file on that file system; where the system refuses, each file is synced alone.
    std::vector<OutputFile*> firstInFolder;
    for (const auto& file : files_) {
        const auto sameFolder = [&file](const OutputFile* other) {
            return other->target_.parent_path() == file->target_.parent_path();
        };
        if (std::find_if(firstInFolder.begin(), firstInFolder.end(), sameFolder) == firstInFolder.end()) {
            firstInFolder.push_back(file.get());
        }
    }
    bool synced = true;
    for (OutputFile* file : firstInFolder) {
        synced = synced && ::syncfs(file->fd_) == 0;
    }
    if (!synced) {
        for (const auto& file : files_) {
            file->SyncData();
        }
    }
    for (const auto& file : files_) {
        file->CloseAndRename();
    }
    for (OutputFile* file : firstInFolder) {
        file->SyncFolder();
    }
    files_.clear();
}

void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    OutputFile file(target);
    file.Write(data, size);
    file.Commit();
}

void RemovePendingOutputFiles() noexcept {
    for (PendingName& pending : PendingNames()) {
        if (pending.state.load() == Ready) {
            ::unlink(pending.name);
        }
    }
}

} // namespace TexGlobals
