#include "platform/output_file.h"

#include "platform/io_error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Temporary names a signal handler may have to remove, each as its folder's descriptor
// and a short name in it. A slot is claimed (Filling), given its name, then published
// (Ready); the handler only reads Ready slots, so it never sees half a name. The table is
// constant-initialised, so it exists before any code runs and a handler never builds it.
enum SlotState : int { Free = 0, Filling = 1, Ready = 2 };
constexpr std::size_t PendingSlots = 64; // room for a whole batch and more
constexpr std::size_t TemporaryNameSize = 10;

struct PendingName {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[TemporaryNameSize] = {};
};

constinit std::array<PendingName, PendingSlots> pendingNames{};

constinit std::atomic<bool> namedTemporaryFiles{false};

// Registered before the file of that name is made, so no moment passes in which it
// exists unregistered.
int RegisterPending(int folder, const std::string& name) {
    for (std::size_t k = 0; k < pendingNames.size(); ++k) {
        int expected = Free;
        if (pendingNames[k].state.compare_exchange_strong(expected, Filling)) {
            pendingNames[k].folder = folder;
            std::memcpy(pendingNames[k].name, name.c_str(), name.size() + 1);
            pendingNames[k].state.store(Ready);
            return static_cast<int>(k);
        }
    }
    return -1; // all slots taken: the file is written all the same, only not cleaned on a signal
}

void UnregisterPending(int slot) {
    if (slot >= 0) {
        pendingNames[static_cast<std::size_t>(slot)].state.store(Free);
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
    static_assert(sizeof ".qn" - 1 + 6 < TemporaryNameSize);
    return name;
}

std::string ReasonOf(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        char c = text[text.size() - n + k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[k]) {
            return false;
        }
    }
    return true;
}

// The decimal number that is all of text, or -1.
int DescriptorNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) {
        return -1;
    }
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// What has the target's name and may be replaced: nothing, a regular file or a link to a
// regular file or to nothing.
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

struct FileId {
    dev_t device;
    ino_t inode;
};

std::vector<FileId> IdsOf(const std::vector<std::filesystem::path>& inputs) {
    std::vector<FileId> ids;
    for (const std::filesystem::path& input : inputs) {
        struct stat info {};
        if (::stat(input.c_str(), &info) == 0) {
            ids.push_back({info.st_dev, info.st_ino});
        }
    }
    return ids;
}

bool IsOneOf(const std::filesystem::path& output, const std::vector<FileId>& ids) {
    struct stat info {};
    if (::stat(output.c_str(), &info) != 0) {
        return false;
    }
    return std::any_of(ids.begin(), ids.end(), [&info](const FileId& id) {
        return id.device == info.st_dev && id.inode == info.st_ino;
    });
}

const char* const InputReason = "is an input of this command; choose another name";
const char* const GameFileReason = "quarnite never writes game files";

} // namespace

bool IsGameFileName(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    return EndsWithNoCase(text, ".scp") || EndsWithNoCase(text, ".tex");
}

int DescriptorOfName(const std::filesystem::path& name) {
    const std::string& text = name.native();
    if (text == "-" || text == "/dev/stdout") {
        return 1;
    }
    if (text == "/dev/stderr") {
        return 2;
    }
    if (text == "/dev/stdin") {
        return 0;
    }
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t n = std::strlen(prefix);
        if (text.compare(0, n, prefix) == 0) {
            return DescriptorNumber(text.substr(n));
        }
    }
    return -1;
}

void CheckOutputTarget(const std::filesystem::path& output,
                       const std::vector<std::filesystem::path>& inputs) {
    if (DescriptorOfName(output) >= 0) {
        return;
    }
    if (IsGameFileName(output)) {
        throw IoError(output.string(), "create", GameFileReason);
    }
    if (IsOneOf(output, IdsOf(inputs))) {
        throw IoError(output.string(), "create", InputReason);
    }
}

void CheckOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                       const std::function<bool(const std::string& name)>& writes) {
    const std::vector<FileId> ids = IdsOf(inputs);
    std::error_code error;
    if (ids.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (writes(path.filename().string()) && IsOneOf(path, ids)) {
            throw IoError(path.string(), "create", InputReason);
        }
    }
}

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
} // namespace Testing

OutputFile::OutputFile(const std::filesystem::path& target) : target_(target), targetText_(target.string()) {
    if (const int descriptor = DescriptorOfName(target_); descriptor >= 0) {
        if (target_ == "-") {
            targetText_ = "standard output";
        }
        if (::fcntl(descriptor, F_GETFL) < 0) {
            throw IoError(targetText_, "write", ReasonOf(errno));
        }
        // What the program's own output routines hold goes first, in its order.
        std::fflush(descriptor == 1 ? stdout : descriptor == 2 ? stderr : nullptr);
        fd_ = descriptor;
        stream_ = true;
        return;
    }
    if (IsGameFileName(target_)) {
        throw IoError(targetText_, "create", GameFileReason);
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
        throw IoError(targetText_, "create", ReasonOf(errno));
    }
    try {
        const Existing existing = CheckTarget(folder_, name_, targetText_);
        finalMode_ = 0666u & ~ProcessUmask();
        if (existing.regular) {
            // A file the user may not write is not replaced, as a plain overwrite would not.
            const int probe = ::openat(folder_, name_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (probe < 0) {
                throw IoError(targetText_, "open", ReasonOf(errno));
            }
            ::close(probe);
            finalMode_ = existing.info.st_mode & 0777u;
        }
        CreateTemporary();
        // The replacement keeps the owner, when we may give it.
        if (existing.regular &&
            (existing.info.st_uid != ::geteuid() || existing.info.st_gid != ::getegid())) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, existing.info.st_uid, existing.info.st_gid);
        }
    } catch (...) {
        Discard();
        throw;
    }
}

void OutputFile::CreateTemporary() {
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
            throw IoError(targetText_, "create", ReasonOf(errno));
        }
    }
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = TemporaryName();
        slot_ = RegisterPending(folder_, temporary_);
        fd_ = ::openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) {
            error = errno;
            UnregisterPending(slot_);
            slot_ = -1;
            temporary_.clear();
            if (error != EEXIST) {
                break;
            }
        }
    }
    if (fd_ < 0) {
        // The user asked for the target; our temporary name would only puzzle.
        throw IoError(targetText_, "create", ReasonOf(error));
    }
}

OutputFile::~OutputFile() {
    if (!committed_) {
        Discard();
    } else if (folder_ >= 0) {
        ::close(folder_);
    }
}

void OutputFile::Discard() noexcept {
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
    UnregisterPending(slot_);
    slot_ = -1;
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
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
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && stream_) {
            // A descriptor someone left non-blocking: wait until it takes more.
            struct pollfd ready {
                fd_, POLLOUT, 0
            };
            ::poll(&ready, 1, -1);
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
    if (!stream_ && written_ - writeBackFrom_ >= Step) {
        ::sync_file_range(fd_, static_cast<off_t>(writeBackFrom_),
                          static_cast<off_t>(written_ - writeBackFrom_), SYNC_FILE_RANGE_WRITE);
        writeBackFrom_ = written_;
    }
#endif
}

void OutputFile::Commit() {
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

void OutputFile::CheckOpen() const {
    if (fd_ < 0) {
        throw IoError(targetText_, "write", committed_ ? "already written" : "the write failed before");
    }
}

void OutputFile::SyncData() {
    // Synced before it is put in place, so after a crash the name holds the old file or
    // the new one, never an empty one.
    if (::fsync(fd_) != 0) {
        Fail("write", errno);
    }
}

void OutputFile::PutInPlace() {
    if (::fchmod(fd_, finalMode_) != 0) {
        Fail("create", errno);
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
        UnregisterPending(slot_);
        slot_ = -1;
    }
    committed_ = true;
}

void OutputFile::LinkOver() {
    // linkat never replaces a name: the file gets a short one of its own and is renamed
    // over the target at once. Only between these two calls does a name of ours exist.
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary_ = TemporaryName();
        slot_ = RegisterPending(folder_, temporary_);
        error = LinkNameless(fd_, folder_, temporary_);
        if (error != 0) {
            UnregisterPending(slot_);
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
    UnregisterPending(slot_);
    slot_ = -1;
}

void OutputFile::SyncFolder() const noexcept {
    // The new name reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) does not make the written file any less whole.
    if (folderReadable_ && folder_ >= 0) {
        ::fsync(folder_);
    }
}

void OutputBatch::Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    auto file = std::make_unique<OutputFile>(target);
    file->Write(data, size);
    files_.push_back(std::move(file));
}

std::size_t PendingFileBudget() {
    static const std::size_t budget = [] {
        rlimit limit{};
        uint64_t files = 1024; // the usual soft limit, where the system does not say
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            files = limit.rlim_cur == RLIM_INFINITY ? uint64_t{1} << 20 : static_cast<uint64_t>(limit.rlim_cur);
        }
        return static_cast<std::size_t>(std::max<uint64_t>(1, files > 64 ? (files - 64) / 2 : 1));
    }();
    return budget;
}

void OutputBatch::Commit() {
    for (const auto& file : files_) {
        file->CheckOpen();
    }
    // The first file of each folder stands for its folder: one syncfs through it reaches
    // every file on that file system; where the system refuses, each file is synced alone.
    std::vector<OutputFile*> firstInFolder;
    for (const auto& file : files_) {
        if (file->stream_) {
            continue;
        }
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
    // Each folder that got a file is synced once, through the first file put in place there.
    const auto syncFolders = [this] {
        std::vector<std::filesystem::path> done;
        for (const auto& file : files_) {
            const std::filesystem::path folder = file->target_.parent_path();
            if (file->committed_ && !file->stream_ &&
                std::find(done.begin(), done.end(), folder) == done.end()) {
                file->SyncFolder();
                done.push_back(folder);
            }
        }
    };
    try {
        for (const auto& file : files_) {
            if (file->stream_) {
                file->Commit();
                continue;
            }
            if (!synced) {
                file->SyncData();
            }
            file->PutInPlace();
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

void RemovePendingOutputFiles() noexcept {
    for (PendingName& pending : pendingNames) {
        if (pending.state.load() == Ready) {
            ::unlinkat(pending.folder, pending.name, 0);
        }
    }
}

} // namespace Platform
