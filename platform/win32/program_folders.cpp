#include "platform/program_folders.h"
#include "platform/win32/win32_parts.h"

#include <string>

#include <windows.h>

#include <shlobj.h>

namespace Platform {

std::filesystem::path ProgramFolder(const std::filesystem::path& fallback) {
    // The buffer grows until the whole name fits: a long path can exceed MAX_PATH.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            break;
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768) {
            break;
        }
        name.resize(name.size() * 2);
    }
    std::error_code error;
    return std::filesystem::absolute(fallback, error).parent_path();
}

std::filesystem::path UserConfigFolder() {
    // %APPDATA% when it holds an absolute path, as the user may have moved it; else the
    // shell's own record of the roaming application data folder.
    DWORD size = ::GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (size > 1) {
        std::wstring value(size, L'\0');
        size = ::GetEnvironmentVariableW(L"APPDATA", value.data(), size);
        value.resize(size);
        if (const std::filesystem::path folder(value); folder.is_absolute()) {
            return folder / L"quarnite";
        }
    }
    wchar_t* known = nullptr;
    std::filesystem::path folder;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK && known != nullptr) {
        folder = std::filesystem::path(std::wstring(known)) / L"quarnite";
    }
    ::CoTaskMemFree(known);
    return folder;
}

std::error_code FolderWriteAccess(const std::filesystem::path& folder) {
    // Access rights decide, not the read-only attribute (which folders carry for other
    // reasons): a file made in the folder and gone again when closed is the answer.
    const std::wstring name = Win32::SystemName(folder) + L"\\" + Win32::TemporaryName();
    const HANDLE probe = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return {static_cast<int>(::GetLastError()), std::system_category()};
    }
    ::CloseHandle(probe);
    return {};
}

} // namespace Platform
