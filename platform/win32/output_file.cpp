// The writer and the replacing of a target: every system call of OutputFile and
// OutputBatch. A temporary file in the target's folder, written, flushed, then put in
// place: MoveFileExW for a new name, ReplaceFileW over an existing file (which keeps that
// file's attributes and access rights). The temporary names are in temporary_names.cpp,
// the rules that are no system call in ../output_rules.cpp and windows_names.cpp.
#include "platform/output_file.h"

#include "platform/io_error.h"
#include "platform/run_inputs.h"
#include "platform/system.h"
#include "platform/win32/win32_parts.h"

#include <atomic>
#include <cstdio>

#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

// The handle limit ran out: a batch commits what it holds and tries again.
class OpenLimitReached : public IoError {
  public:
    using IoError::IoError;
};

[[noreturn]] void ThrowFor(const std::string& shown, const char* operation, DWORD error) {
    if (error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NO_SYSTEM_RESOURCES) {
        throw OpenLimitReached(shown, operation, Win32::ReasonOf(error));
    }
    throw IoError(shown, operation, Win32::ReasonOf(error));
}

struct Existing {
    bool exists = false;
    bool regular = false; // a plain file, not a link
};

// What has the target's name, only looked at: nothing, a file, or a link (a reparse
// point) that is replaced, never followed. A folder, or a link to one, is refused.
Existing CheckTarget(const std::wstring& name, const std::string& shown) {
    Existing existing;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            throw IoError(shown, "create", Win32::ReasonOf(error));
        }
        return existing;
    }
    existing.exists = true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw IoError(shown, "create", "is a folder, not a file");
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        throw IoError(shown, "create", "not a regular file");
    }
    existing.regular = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    return existing;
}

} // namespace

class OutputFile::Impl {
  public:
    explicit Impl(const std::filesystem::path& target);
    ~Impl();

    void Write(const void* data, std::size_t size);
    void Commit();
    void CheckOpen() const;
    void SyncData();
    void PutInPlace();
    void Discard() noexcept;

    std::string targetText_; // for messages
    bool stream_ = false;
    bool committed_ = false;
    int descriptor_ = -1; // a stream's C runtime descriptor
    HANDLE file_ = INVALID_HANDLE_VALUE;

  private:
    [[noreturn]] void Fail(const char* operation, DWORD error);
    void OpenStream(int descriptor);
    void CreateTemporary();

    std::wstring name_;      // the target's system name
    std::wstring folder_;    // the target folder's system name
    HANDLE folderHandle_ = INVALID_HANDLE_VALUE;
    std::wstring temporary_; // the temporary file's system name, empty when there is none
    int slot_ = -1;
};

unsigned ProcessUmask() {
    // No umask on this system: new files get the folder's inherited access rights.
    return 0022;
}

namespace Testing {
void UseNamedTemporaryFiles(bool) {
    // Every temporary file has a name here.
}
void FailModeSteps(bool) {
    // There are no mode steps here.
}
} // namespace Testing

OutputFile::OutputFile(const std::filesystem::path& target) : impl_(std::make_unique<Impl>(target)) {}
OutputFile::~OutputFile() = default;
void OutputFile::Write(const void* data, std::size_t size) {
    impl_->Write(data, size);
}
void OutputFile::Commit() {
    impl_->Commit();
}
bool OutputFile::IsStream() const {
    return impl_->stream_;
}

OutputFile::Impl::Impl(const std::filesystem::path& target)
    : targetText_(target.native() == L"-" ? std::string("standard output") : Win32::Shown(target)) {
    if (const int descriptor = DescriptorOfName(target); descriptor >= 0) {
        OpenStream(descriptor);
        return;
    }
    if (IsGameFileName(target) || Win32::IsGameFileNameHere(target)) {
        throw IoError(targetText_, "create", "quarnite never writes game files");
    }
    if (const auto reason = Win32::DeviceLikeName(target)) {
        throw IoError(targetText_, "create", *reason);
    }
    const std::filesystem::path last = target.filename();
    if (last.empty() || last == "." || last == "..") {
        throw IoError(targetText_, "create", "is a folder, not a file");
    }
    name_ = Win32::SystemName(target);
    const std::size_t cut = name_.find_last_of(L'\\');
    if (name_.empty() || cut == std::wstring::npos) {
        throw IoError(targetText_, "create", Win32::ReasonOf(ERROR_INVALID_NAME));
    }
    folder_ = name_.substr(0, cut);
    // The folder is held open without leave to delete or rename it, so the names built
    // from its path stay in it until the file is in place.
    folderHandle_ = ::CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folderHandle_ == INVALID_HANDLE_VALUE) {
        ThrowFor(targetText_, "create", ::GetLastError());
    }
    try {
        const Existing existing = CheckTarget(name_, targetText_);
        if (existing.regular) {
            // A file the user may not write (read-only, or by its access rights) is not
            // replaced, as a plain overwrite would not be; opened for writing, never changed.
            const HANDLE probe = ::CreateFileW(name_.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                throw IoError(targetText_, "open", Win32::ReasonOf(::GetLastError()));
            }
            ::CloseHandle(probe);
        }
        Win32::RemoveStaleTemporaryNames(folder_);
        CreateTemporary();
    } catch (...) {
        Discard();
        throw;
    }
}

void OutputFile::Impl::OpenStream(int descriptor) {
    if (!System::WasOpenAtStart(descriptor) || ::_get_osfhandle(descriptor) == -1) {
        throw IoError(targetText_, "write", Win32::ReasonOf(ERROR_INVALID_HANDLE));
    }
    RunInputs::RefuseDescriptorOfAnInput(descriptor, targetText_);
    std::fflush(descriptor == 1 ? stdout : descriptor == 2 ? stderr : nullptr);
    descriptor_ = descriptor;
    stream_ = true;
}

void OutputFile::Impl::CreateTemporary() {
    // Nobody else may open it while it is made; only deleting it is shared, so that the
    // console handler (on a thread of its own) can remove it by name.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && file_ == INVALID_HANDLE_VALUE; ++attempt) {
        temporary_ = folder_ + L"\\" + Win32::TemporaryName();
        slot_ = Win32::RegisterPending(temporary_);
        file_ = ::CreateFileW(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            Win32::UnregisterPending(slot_);
            slot_ = -1;
            temporary_.clear();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
    }
    if (file_ == INVALID_HANDLE_VALUE) {
        ThrowFor(targetText_, "create", error);
    }
}

OutputFile::Impl::~Impl() {
    if (!committed_) {
        Discard();
    } else if (folderHandle_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(folderHandle_);
    }
}

void OutputFile::Impl::Discard() noexcept {
    if (stream_) {
        descriptor_ = -1; // the descriptor is the process's, not ours to close
        return;
    }
    if (file_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    if (!temporary_.empty()) {
        ::DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }
    Win32::UnregisterPending(slot_);
    slot_ = -1;
    if (folderHandle_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(folderHandle_);
        folderHandle_ = INVALID_HANDLE_VALUE;
    }
}

void OutputFile::Impl::Fail(const char* operation, DWORD error) {
    Discard();
    throw IoError(targetText_, operation, Win32::ReasonOf(error));
}

void OutputFile::Impl::Write(const void* data, std::size_t size) {
    CheckOpen();
    if (stream_) {
        if (const unsigned long error = Win32::WriteAll(descriptor_, data, size); error != 0) {
            Fail("write", error);
        }
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const DWORD piece = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (::WriteFile(file_, bytes, piece, &written, nullptr) == 0) {
            Fail("write", ::GetLastError());
        }
        if (written == 0) {
            Fail("write", ERROR_WRITE_FAULT);
        }
        bytes += written;
        size -= written;
    }
}

void OutputFile::Impl::Commit() {
    CheckOpen();
    if (stream_) {
        committed_ = true;
        descriptor_ = -1;
        return;
    }
    SyncData();
    PutInPlace();
}

void OutputFile::Impl::CheckOpen() const {
    if (stream_ ? descriptor_ < 0 : file_ == INVALID_HANDLE_VALUE) {
        throw IoError(targetText_, "write", committed_ ? "already written" : "the write failed before");
    }
}

void OutputFile::Impl::SyncData() {
    // Flushed before it is put in place, so after a crash the name holds the old file or
    // the new one, never an empty one.
    if (::FlushFileBuffers(file_) == 0) {
        Fail("write", ::GetLastError());
    }
}

void OutputFile::Impl::PutInPlace() {
    // Something else may have taken the name since the start; a folder there is still
    // not replaced.
    Existing existing;
    try {
        existing = CheckTarget(name_, targetText_);
    } catch (const IoError&) {
        Discard();
        throw;
    }
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (::CloseHandle(file) == 0) {
        Fail("write", ::GetLastError());
    }
    bool placed = false;
    if (existing.regular) {
        placed = ::ReplaceFileW(name_.c_str(), temporary_.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                                nullptr) != 0;
        const DWORD error = placed ? 0 : ::GetLastError();
        // The replaced file is gone (or went in between) and the new one kept its own name:
        // a plain move finishes the work. Any other failure leaves both as they were.
        if (!placed && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_FILE_NOT_FOUND) {
            Fail("rename", error);
        }
    }
    if (!placed &&
        ::MoveFileExW(temporary_.c_str(), name_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        Fail("rename", ::GetLastError());
    }
    temporary_.clear();
    Win32::UnregisterPending(slot_);
    slot_ = -1;
    committed_ = true;
}

std::size_t PendingFileBudget() {
    // Handles are not counted against a small limit here; this keeps a batch's open
    // files (two handles each) to what any system takes.
    return 1024;
}

OutputBatch::OutputBatch() = default;
OutputBatch::~OutputBatch() = default;

void OutputBatch::Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    std::unique_ptr<OutputFile> file;
    try {
        file = std::make_unique<OutputFile>(target);
    } catch (const OpenLimitReached&) {
        if (files_.empty()) {
            throw;
        }
        Commit();
        file = std::make_unique<OutputFile>(target);
    }
    file->Write(data, size);
    files_.push_back(std::move(file));
}

void OutputBatch::Commit() {
    for (const auto& file : files_) {
        file->impl_->CheckOpen();
    }
    // Windows has no flush of a whole volume for ordinary users: each file is flushed
    // alone, all of them before the first is put in place.
    try {
        for (const auto& file : files_) {
            if (!file->impl_->stream_) {
                file->impl_->SyncData();
            }
        }
        for (const auto& file : files_) {
            if (file->impl_->stream_) {
                file->impl_->Commit();
            } else {
                file->impl_->PutInPlace();
            }
        }
    } catch (const IoError&) {
        files_.clear();
        throw;
    }
    files_.clear();
}

void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size) {
    OutputFile file(target);
    file.Write(data, size);
    file.Commit();
}

} // namespace Platform
