#pragma once
// Inside platform/win32 only: what its files share. Windows types stay in the .cpp files;
// wide names travel as std::wstring.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform::Win32 {

// text_codec.cpp: UTF-8 and UTF-16. Invalid input becomes U+FFFD, so a name the system
// gives always has a text to show.
std::wstring WideOfUtf8(const std::string& text);
std::string Utf8OfWide(const std::wstring& text);
// The path as UTF-8 for messages (path::string() would go through the ANSI code page).
std::string Shown(const std::filesystem::path& path);
// The system's text for an error code, without its closing period and line break.
std::string ReasonOf(unsigned long error);

// windows_names.cpp: the rules that are Windows' own.
// Why a name is refused like a device before it reaches the system: a reserved device
// name (CON, NUL, COM1, ... with any extension, case, trailing dots or spaces), a ':'
// after the drive part (a stream such as Klein.scp::$DATA), or a \\?\ or \\.\ name.
std::optional<std::string> DeviceLikeName(const std::filesystem::path& name);
// A game-file name as Windows reads it: case-insensitive, and the trailing dots and
// spaces that Windows drops dropped first ("Klein.scp. " is Klein.scp).
bool IsGameFileNameHere(const std::filesystem::path& name);
// The name for the ...W calls: absolute, normalised as Windows does it, in the \\?\ form
// that no length limit applies to. Empty when the system cannot make it absolute.
std::wstring SystemName(const std::filesystem::path& name);

// descriptor_names.cpp: records which C runtime descriptors are open at the start.
void RecordOpenDescriptors();

// standard_output.cpp: writes size bytes whole to a C runtime descriptor, waiting where a
// pipe set not to wait is full. 0 or the Windows error code of the failure.
unsigned long WriteAll(int descriptor, const void* data, std::size_t size);
// Set by EndQuietlyAtClosedPipe: a write into a pipe whose reader has gone ends the process.
void EndAtClosedPipe();

// temporary_names.cpp: the writer's temporary names.
// ".qn<pid>-<six letters>", as on every system.
std::wstring TemporaryName();
// Registers the full name as pending before the file is made, so that the console
// handler can remove it; -1 when every slot is taken.
int RegisterPending(const std::wstring& fullName);
void UnregisterPending(int slot);
// Once per folder and process: removes the temporary names in folder (its system name)
// whose process is gone.
void RemoveStaleTemporaryNames(const std::wstring& folder);
// The console handler's end: pending names removed, and no new one registered after
// (a writer that would register one waits for the process to end).
void RemovePendingForGood() noexcept;

} // namespace Platform::Win32
