// What the portable rules ask about names and descriptors: which file each leads to (the
// volume's serial number and the file's index), and which descriptors the program was
// given at its start.
#include "platform/system.h"
#include "platform/win32/win32_parts.h"

#include <atomic>
#include <bitset>

#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

constexpr int RecordedDescriptors = 64;
std::bitset<RecordedDescriptors> openAtStart;
std::atomic<bool> recorded{false};

bool IsOpen(int descriptor) {
    return ::_get_osfhandle(descriptor) != -1 && ::_get_osfhandle(descriptor) != -2;
}

std::optional<System::FileIdentity> IdentityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || ::GetFileInformationByHandle(handle, &info) == 0) {
        return std::nullopt;
    }
    return System::FileIdentity{info.dwVolumeSerialNumber,
                                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

namespace Win32 {

void RecordOpenDescriptors() {
    for (int fd = 0; fd < RecordedDescriptors; ++fd) {
        openAtStart[static_cast<std::size_t>(fd)] = IsOpen(fd);
    }
    recorded.store(true);
}

} // namespace Win32

namespace System {

std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path) {
    if (Win32::DeviceLikeName(path)) {
        return std::nullopt;
    }
    // Links followed; a folder needs the backup flag to be opened at all.
    const HANDLE handle = ::CreateFileW(Win32::SystemName(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
    const intptr_t handle = ::_get_osfhandle(descriptor);
    if (handle == -1 || handle == -2) {
        return std::nullopt;
    }
    if (const auto identity = IdentityOfHandle(reinterpret_cast<HANDLE>(handle))) {
        return identity;
    }
    // A pipe or a console is open but no file on a disk: an identity no file has.
    return FileIdentity{UINT64_MAX, static_cast<uint64_t>(handle)};
}

std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path&) {
    // Only "-" names a descriptor here (CON and CONOUT$ are refused as devices), so no
    // chain of links can lead to a descriptor's name and none is followed.
    return std::nullopt;
}

long ProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool WasOpenAtStart(int descriptor) {
    if (!recorded.load() || descriptor < 0 || descriptor >= RecordedDescriptors) {
        return true;
    }
    return openAtStart[static_cast<std::size_t>(descriptor)];
}

} // namespace System

} // namespace Platform
