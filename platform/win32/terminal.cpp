// A console answers GetConsoleMode; the null device and a file do not (_isatty says yes to
// NUL). A mintty window is a pipe under a name of its own, and counts as a terminal too.
#include "platform/terminal.h"

#include <cwchar>
#include <string>

#include <windows.h>

namespace Platform {

namespace {

bool IsMinttyPipe(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_PIPE) {
        return false;
    }
    constexpr DWORD Room = sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t);
    alignas(FILE_NAME_INFO) unsigned char buffer[Room] = {};
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer);
    if (::GetFileInformationByHandleEx(handle, FileNameInfo, info, Room) == 0) {
        return false;
    }
    const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
    // "\msys-<id>-pty<n>-to-master" or "\cygwin-<id>-pty<n>-from-master".
    return (name.find(L"msys-") != std::wstring::npos || name.find(L"cygwin-") != std::wstring::npos) &&
           name.find(L"-pty") != std::wstring::npos;
}

} // namespace

bool StandardErrorIsTerminal() {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0 || IsMinttyPipe(handle);
}

} // namespace Platform
