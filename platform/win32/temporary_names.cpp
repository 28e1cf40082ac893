// The writer's temporary names: how they are made, the table the console handler removes
// them from, and the cleanup of names whose writer has gone. The handler runs on a thread
// of its own, not inside the writer's, so the table is guarded by a plain lock. A crash
// or an abort runs its cleanup on the thread that failed, which may hold that lock: the
// lock therefore records its holder, and such a cleanup leaves the table alone rather
// than wait for itself.
#include "platform/output_file.h"
#include "platform/win32/win32_parts.h"

#include <array>
#include <atomic>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <windows.h>

namespace Platform {

namespace {

constexpr std::size_t PendingSlots = 64; // room for a whole batch and more
constexpr std::wstring_view Mark = L".qn";

std::mutex pendingMutex;
std::atomic<DWORD> pendingHolder{0}; // the thread holding pendingMutex, 0 for none
std::array<std::wstring, PendingSlots> pendingNames; // empty: a free slot

// pendingMutex held, with its holder recorded.
class PendingLock {
  public:
    PendingLock() : lock_(pendingMutex) { pendingHolder.store(::GetCurrentThreadId()); }
    ~PendingLock() {
        if (lock_.owns_lock()) {
            pendingHolder.store(0);
        }
    }
    PendingLock(const PendingLock&) = delete;
    PendingLock& operator=(const PendingLock&) = delete;
    void Unlock() {
        pendingHolder.store(0);
        lock_.unlock();
    }

  private:
    std::unique_lock<std::mutex> lock_;
};
bool ending = false; // the console handler ran: the process is on its way out

std::mutex cleanedMutex;
std::vector<std::wstring> cleanedFolders;

bool IsLetterOrDigit(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// The writer's process number when name is one of our temporary names, else 0.
unsigned long WriterOf(std::wstring_view name) {
    if (name.substr(0, Mark.size()) != Mark) {
        return 0;
    }
    name.remove_prefix(Mark.size());
    unsigned long pid = 0;
    std::size_t digits = 0;
    while (digits < name.size() && digits < 10 && name[digits] >= L'0' && name[digits] <= L'9') {
        pid = pid * 10 + static_cast<unsigned long>(name[digits] - L'0');
        ++digits;
    }
    if (digits == 0 || name.size() != digits + 7 || name[digits] != L'-') {
        return 0;
    }
    for (std::size_t k = digits + 1; k < name.size(); ++k) {
        if (!IsLetterOrDigit(name[k])) {
            return 0;
        }
    }
    return pid;
}

bool ProcessIsGone(unsigned long pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // Access denied means it runs, as another user.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool gone = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return gone;
}

} // namespace

namespace Win32 {

std::wstring TemporaryName() {
    static constexpr wchar_t Letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::wstring name(Mark);
    name += std::to_wstring(::GetCurrentProcessId());
    name += L'-';
    for (int k = 0; k < 6; ++k) {
        name += Letters[random() % (sizeof Letters / sizeof Letters[0] - 1)];
    }
    return name;
}

int RegisterPending(const std::wstring& fullName) {
    PendingLock lock;
    if (ending) {
        // The process ends in a moment; a file made now would outlive the cleanup.
        lock.Unlock();
        ::Sleep(INFINITE);
    }
    for (std::size_t k = 0; k < pendingNames.size(); ++k) {
        if (pendingNames[k].empty()) {
            pendingNames[k] = fullName;
            return static_cast<int>(k);
        }
    }
    return -1; // all slots taken: the file is written all the same, only not cleaned at Ctrl+C
}

void UnregisterPending(int slot) {
    if (slot >= 0) {
        const PendingLock lock;
        pendingNames[static_cast<std::size_t>(slot)].clear();
    }
}

void RemovePendingForGood() noexcept {
    const PendingLock lock;
    ending = true;
    for (const std::wstring& name : pendingNames) {
        if (!name.empty()) {
            ::DeleteFileW(name.c_str());
        }
    }
}

void RemoveStaleTemporaryNames(const std::wstring& folder) {
    {
        const std::lock_guard lock(cleanedMutex);
        for (const std::wstring& done : cleanedFolders) {
            if (::CompareStringOrdinal(done.c_str(), -1, folder.c_str(), -1, TRUE) == CSTR_EQUAL) {
                return;
            }
        }
        cleanedFolders.push_back(folder);
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\.qn*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const unsigned long own = ::GetCurrentProcessId();
    do {
        const unsigned long writer = WriterOf(entry.cFileName);
        if (writer == 0 || writer == own || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            continue;
        }
        if (ProcessIsGone(writer)) {
            ::DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        }
    } while (::FindNextFileW(search, &entry) != 0);
    ::FindClose(search);
}

} // namespace Win32

void RemovePendingOutputFiles() noexcept {
    if (pendingHolder.load() == ::GetCurrentThreadId()) {
        // This thread failed while it changed the table: waiting for the lock would never
        // end, and the table may be half changed.
        return;
    }
    const PendingLock lock;
    for (const std::wstring& name : pendingNames) {
        if (!name.empty()) {
            ::DeleteFileW(name.c_str());
        }
    }
}

} // namespace Platform
