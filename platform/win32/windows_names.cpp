// The names Windows reads in its own way: devices by name in any folder, streams after a
// colon, the \\?\ and \\.\ namespaces, and the trailing dots and spaces it drops.
#include "platform/output_file.h"
#include "platform/win32/win32_parts.h"

#include <array>
#include <cwctype>
#include <string_view>

#include <windows.h>

namespace Platform::Win32 {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The last component without what Windows drops at its end.
std::wstring Trimmed(std::wstring name) {
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    return name;
}

std::wstring Upper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return upper;
}

// CON, NUL, COM1, ... as the base of a component: "nul.txt", "Con .bmp", "COM1.", "LPT¹".
bool IsReservedDeviceName(std::wstring_view component) {
    std::wstring base = Upper(component.substr(0, component.find(L'.')));
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    static constexpr std::array<std::wstring_view, 6> Plain{L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const std::wstring_view device : Plain) {
        if (base == device) {
            return true;
        }
    }
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        const wchar_t digit = base[3];
        // The superscript digits count too: Windows maps them to COM1 to COM3.
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    }
    return false;
}

} // namespace

std::optional<std::string> DeviceLikeName(const std::filesystem::path& name) {
    const std::wstring& text = name.native();
    if (text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && (text[2] == L'?' || text[2] == L'.') &&
        IsSeparator(text[3])) {
        return "not a regular file";
    }
    // A drive letter's colon is the only one a file name may have.
    const std::size_t from = text.size() >= 2 && text[1] == L':' ? 2 : 0;
    if (text.find(L':', from) != std::wstring::npos) {
        return "not a regular file";
    }
    const std::wstring last = name.filename().native();
    if (IsReservedDeviceName(Trimmed(last))) {
        return "not a regular file";
    }
    return std::nullopt;
}

bool IsGameFileNameHere(const std::filesystem::path& name) {
    return IsGameFileName(std::filesystem::path(Trimmed(name.filename().native())));
}

std::wstring SystemName(const std::filesystem::path& name) {
    const std::wstring given = name.empty() ? std::wstring(L".") : name.native();
    DWORD size = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    full.resize(size);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) {
        return full;
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

} // namespace Platform::Win32
