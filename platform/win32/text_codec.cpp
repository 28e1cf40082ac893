// UTF-8 and UTF-16 between the program and the ...W calls, and the system's error texts.
#include "platform/win32/win32_parts.h"

#include <windows.h>

namespace Platform::Win32 {

// Converts in two passes: the first call, given no buffer, only measures, and the second fills a
// string of exactly that length. "ä" is two bytes and gives a length of 1.
std::wstring WideOfUtf8(const std::string& text) {
    if (text.empty()) {
        // The system call fails on a length of 0, so empty text is answered here.
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8OfWide(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // The explicit size keeps a terminator out of the count; for CP_UTF8 the last two arguments
    // must be null.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string Shown(const std::filesystem::path& path) {
    return Utf8OfWide(path.native());
}

std::string ReasonOf(unsigned long error) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast; IGNORE_INSERTS leaves marks such as %1 alone, since no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    // "Access is denied.\r\n" reads as "Access is denied", as the other systems' reasons do.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    // Checked after the loop, because the line break follows the period.
    if (!text.empty() && text.back() == L'.') {
        text.pop_back();
    }
    // A code without a text still gives a reason, such as "system error 12345".
    return text.empty() ? "system error " + std::to_string(error) : Utf8OfWide(text);
}

} // namespace Platform::Win32
