// Opening regular files and folders for reading, by their UTF-16 names.
#include "platform/readable_file.h"

#include "platform/io_error.h"
#include "platform/run_inputs.h"
#include "platform/system.h"
#include "platform/win32/win32_parts.h"

#include <utility>

#include <windows.h>

namespace Platform {

class ReadableFile::Handle {
  public:
    HANDLE file = INVALID_HANDLE_VALUE;
};

class ReadableFolder::Handle {
  public:
    HANDLE folder = INVALID_HANDLE_VALUE;
    std::wstring name; // the folder's system name, which names in it are built on
};

namespace {

[[noreturn]] void ThrowLastError(const std::string& shown, const char* operation) {
    throw IoError(shown, operation, Win32::ReasonOf(::GetLastError()));
}

// A device by name (NUL, CON, a \\.\ name) is refused before it is opened; a folder is
// told apart first, since opening one needs a flag of its own. The opened file must be on
// a disk, which a pipe or a console is not.
HANDLE OpenRegular(const std::filesystem::path& given, const std::wstring& name, const std::string& shown,
                   int64_t& size) {
    if (const auto reason = Win32::DeviceLikeName(given)) {
        throw IoError(shown, "open", *reason);
    }
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ThrowLastError(shown, "open");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw IoError(shown, "open", "is a folder, not a file");
    }
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ThrowLastError(shown, "open");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool onDisk = ::GetFileType(file) == FILE_TYPE_DISK;
    if (!onDisk || ::GetFileInformationByHandle(file, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (!onDisk) {
            throw IoError(shown, "open", "not a regular file");
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw IoError(shown, "open", "is a folder, not a file");
        }
        throw IoError(shown, "size", Win32::ReasonOf(error));
    }
    size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    RunInputs::Note({info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow});
    return file;
}

} // namespace

ReadableFile::ReadableFile(const std::filesystem::path& fileName)
    : fileName_(Win32::Shown(fileName)), handle_(std::make_unique<Handle>()) {
    handle_->file = OpenRegular(fileName, Win32::SystemName(fileName), fileName_, size_);
}

ReadableFile::ReadableFile(const ReadableFolder& folder, const std::filesystem::path& name)
    : fileName_(Win32::Shown(folder.Path() / name)), handle_(std::make_unique<Handle>()) {
    // No open relative to a handle here: the name is built on the folder's full name, which
    // the held folder keeps from being renamed or removed meanwhile.
    const std::wstring full = name.is_absolute() ? Win32::SystemName(name)
                                                 : Win32::SystemName(std::filesystem::path(folder.handle_->name) / name);
    handle_->file = OpenRegular(name, full, fileName_, size_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fileName_(std::move(other.fileName_)), handle_(std::move(other.handle_)), size_(other.size_) {}

ReadableFile::~ReadableFile() {
    if (handle_ && handle_->file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle_->file);
    }
}

std::size_t ReadableFile::ReadSome(void* target, std::size_t size) const {
    const DWORD want = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (::ReadFile(handle_->file, target, want, &got, nullptr) == 0) {
        ThrowLastError(fileName_, "read");
    }
    return got;
}

ReadableFolder::ReadableFolder(const std::filesystem::path& folder)
    : path_(folder), handle_(std::make_unique<Handle>()) {
    const std::string shown = Win32::Shown(folder);
    if (const auto reason = Win32::DeviceLikeName(folder)) {
        throw IoError(shown, "open", *reason);
    }
    handle_->name = Win32::SystemName(folder);
    // Held without leave to delete or rename it, so the names built on it stay inside it.
    handle_->folder = ::CreateFileW(handle_->name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle_->folder == INVALID_HANDLE_VALUE) {
        ThrowLastError(shown, "open");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle_->folder, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(handle_->folder);
        handle_->folder = INVALID_HANDLE_VALUE;
        throw IoError(shown, "open", Win32::ReasonOf(ERROR_DIRECTORY));
    }
}

ReadableFolder::ReadableFolder(ReadableFolder&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::move(other.handle_)) {}

ReadableFolder::~ReadableFolder() {
    if (handle_ && handle_->folder != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle_->folder);
    }
}

bool ReadableFolder::Holds(const std::filesystem::path& name) const {
    if (Win32::DeviceLikeName(name)) {
        return false;
    }
    const std::wstring full = name.is_absolute() ? Win32::SystemName(name)
                                                 : Win32::SystemName(std::filesystem::path(handle_->name) / name);
    return ::GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES;
}

NameKind KindOf(const std::filesystem::path& name) {
    if (name.empty()) {
        return {NameKind::Missing, {}};
    }
    if (Win32::DeviceLikeName(name)) {
        return {NameKind::Other, {}};
    }
    const std::wstring full = Win32::SystemName(name);
    if (full.empty()) {
        return {NameKind::Missing, {}};
    }
    // Opened to follow a link to what it leads to; a name that cannot be opened (no leave
    // to read its attributes) is still told by the attributes of its directory entry.
    const HANDLE file = ::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
            return {NameKind::Missing, {}};
        }
        const DWORD attributes = ::GetFileAttributesW(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return {NameKind::Unknown, Win32::ReasonOf(error)};
        }
        return {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Folder : NameKind::RegularFile, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    NameKind kind{NameKind::Other, {}};
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0) {
        kind.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Folder : NameKind::RegularFile;
    }
    ::CloseHandle(file);
    return kind;
}

bool IsRegularFile(const std::filesystem::path& fileName) {
    return KindOf(fileName).kind == NameKind::RegularFile;
}

} // namespace Platform
