// What the portable rules ask about names and descriptors: which file each leads to,
// what a link says, and which descriptors the program was given at its start.
#include "platform/posix/posix_parts.h"
#include "platform/system.h"

#include <atomic>
#include <bitset>
#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Descriptors past this many are taken as open at start when they are open now; the
// programs are never started with that many.
constexpr int RecordedDescriptors = 1024;
std::bitset<RecordedDescriptors> openAtStart;
std::atomic<bool> recorded{false};

} // namespace

namespace Posix {

void RecordOpenDescriptors() {
    for (int fd = 0; fd < RecordedDescriptors; ++fd) {
        openAtStart[static_cast<std::size_t>(fd)] = ::fcntl(fd, F_GETFD) >= 0;
    }
    recorded.store(true);
}

} // namespace Posix

namespace System {

std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return std::filesystem::path(target);
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

bool WasOpenAtStart(int descriptor) {
    if (!recorded.load() || descriptor < 0 || descriptor >= RecordedDescriptors) {
        return true;
    }
    return openAtStart[static_cast<std::size_t>(descriptor)];
}

} // namespace System

} // namespace Platform
