// The writer's temporary names: how they are made, the table a signal handler removes
// them from, and the cleanup of names whose writer has gone.
#include "platform/output_file.h"
#include "platform/posix/posix_parts.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
constexpr std::size_t TemporaryNameSize = 32;
constexpr std::string_view Mark = ".qn";

struct PendingName {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[TemporaryNameSize] = {};
};

constinit std::array<PendingName, PendingSlots> pendingNames{};

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The writer's process number when name is one of our temporary names, else 0.
long WriterOf(std::string_view name) {
    if (name.substr(0, Mark.size()) != Mark) {
        return 0;
    }
    name.remove_prefix(Mark.size());
    long pid = 0;
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 10) {
        pid = pid * 10 + (name[digits] - '0');
        ++digits;
    }
    if (digits == 0 || name.size() != digits + 7 || name[digits] != '-') {
        return 0;
    }
    for (std::size_t k = digits + 1; k < name.size(); ++k) {
        if (!IsLetterOrDigit(name[k])) {
            return 0;
        }
    }
    return pid;
}

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

std::mutex cleanedMutex;
std::vector<FolderId> cleanedFolders;
pid_t cleanedBy = 0; // a forked child is a process of its own and cleans again

} // namespace

namespace Posix {

std::string TemporaryName() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32) ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::string name(Mark);
    name += std::to_string(::getpid());
    name += '-';
    for (int k = 0; k < 6; ++k) {
        name += Letters[random() % (sizeof Letters - 1)];
    }
    return name;
}

int RegisterPending(int folder, const std::string& name) {
    if (name.size() >= TemporaryNameSize) {
        return -1;
    }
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

void RemoveStaleTemporaryNames(int folder) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        return;
    }
    {
        const std::lock_guard lock(cleanedMutex);
        if (cleanedBy != ::getpid()) {
            cleanedFolders.clear();
            cleanedBy = ::getpid();
        }
        const FolderId id{info.st_dev, info.st_ino};
        for (const FolderId& done : cleanedFolders) {
            if (done == id) {
                return;
            }
        }
        cleanedFolders.push_back(id);
    }
    // A descriptor of its own: reading the folder moves its position.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return; // a folder we may write but not list keeps what it holds
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const long own = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(entries)) {
        const long writer = WriterOf(entry->d_name);
        if (writer <= 0 || writer == own || writer > INT32_MAX) {
            continue;
        }
        // Only a writer that is gone: EPERM means it runs as another user.
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH) {
            struct stat found {};
            if (::fstatat(listing, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(found.st_mode)) {
                ::unlinkat(listing, entry->d_name, 0);
            }
        }
    }
    ::closedir(entries);
}

} // namespace Posix

void RemovePendingOutputFiles() noexcept {
    for (PendingName& pending : pendingNames) {
        if (pending.state.load() == Ready) {
            ::unlinkat(pending.folder, pending.name, 0);
        }
    }
}

} // namespace Platform
