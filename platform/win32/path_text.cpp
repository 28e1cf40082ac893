// Arguments as paths: Windows gives the command line in UTF-16, and only the wide form
// holds every name (a lone surrogate, say, has no UTF-8 or code-page form).
#include "platform/path_text.h"
#include "platform/win32/win32_parts.h"

#include <cstdlib>
#include <cstring>

#include <windows.h>

#include <shellapi.h>

namespace Platform {

namespace {

bool IsUtf8(const std::string& text) {
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                 0) > 0;
}

} // namespace

std::filesystem::path ArgumentPath(const char* argument) {
    const std::string text = argument != nullptr ? argument : "";
    // main's argv is the C runtime's copy of the narrow arguments; the same argument of the
    // wide command line is the name as the caller gave it.
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count); wide != nullptr) {
        std::filesystem::path found;
        bool matched = false;
        for (int k = 0; k < count && k < __argc && __argv != nullptr; ++k) {
            if (count == __argc && __argv[k] != nullptr && std::strcmp(__argv[k], text.c_str()) == 0) {
                found = std::filesystem::path(std::wstring(wide[k]));
                matched = true;
                break;
            }
        }
        ::LocalFree(wide);
        if (matched) {
            return found;
        }
    }
    // Text the program made itself is UTF-8; anything else came in the ANSI code page
    // (UTF-8 too where the manifest asks for it).
    if (text.empty() || IsUtf8(text)) {
        return std::filesystem::path(Win32::WideOfUtf8(text));
    }
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return std::filesystem::path(wide);
}

} // namespace Platform
