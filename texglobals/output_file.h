#pragma once
// The one way this program writes a file. The bytes go into a temporary file beside the
// target (created with O_EXCL under a short name of its own, so it fits any name limit
// and never clobbers another file), which is synced and renamed into place when the
// caller commits. Until then the target is untouched; a new file appears only whole.
//
// What already has the target's name must be a regular file or a symbolic link: a
// device, a FIFO or a socket is refused ("not a regular file"), a folder too ("is a
// folder, not a file"). A link is replaced, never followed; a replaced file keeps its
// permission bits; a regular file the user may not write is not replaced. Every failure
// throws IoError naming the target with the system's own reason, and removes the
// temporary file, as does destroying an OutputFile that was not committed (so an
// exception thrown by the caller between two pieces leaves nothing behind).
//
// A process may be ended by a signal while a temporary file exists: each one is kept in
// a small registry that a signal handler can empty without allocating (see
// RemovePendingOutputFiles and HandleOutputSignals).
//
// The writer's system calls all sit in output_file.cpp, and the signal handling in
// output_signals_posix.cpp: another system replaces those two files and keeps this header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TexGlobals {

class OutputFile {
  public:
    explicit OutputFile(const std::filesystem::path& target); // throws IoError
    ~OutputFile();                                            // discards unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const void* data, std::size_t size); // throws IoError
    void Commit();                                  // throws IoError

    const std::filesystem::path& Target() const { return target_; }

  private:
    friend class OutputBatch;
    [[noreturn]] void Fail(const char* operation, int error);
    void Discard() noexcept;
    void CheckOpen() const;
    // The steps of Commit: the data to the disk, the rename, the rename to the disk.
    void SyncData();
    void CloseAndRename();
    void SyncFolder() const noexcept;
    void StartWriteBack() noexcept;

    std::filesystem::path target_;
    std::string targetText_; // for messages
    std::filesystem::path temporary_;
    int fd_ = -1;
    int slot_ = -1; // registry slot of the temporary name, -1 when it has none
    bool committed_ = false;
    uint64_t written_ = 0;       // bytes written so far
    uint64_t writeBackFrom_ = 0; // where the bytes not yet handed to write-back begin
};

// Several files that belong together (the 37 bitmaps of one exported texture), each
// written whole into its own temporary file and then committed together: one sync of
// the file system for all of them instead of one fsync per file, which on most disks is
// what writing a small file costs, then a rename each. Until Commit, none of them is in
// place; a failure while adding or committing discards every file not yet renamed.
class OutputBatch {
  public:
    void Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size); // throws IoError
    void Commit();                                                                        // throws IoError

  private:
    std::vector<std::unique_ptr<OutputFile>> files_;
};

// Writes size bytes whole to target through an OutputFile.
void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size);

// Removes every temporary file that an OutputFile of this process holds at the moment.
// Async-signal-safe: only atomic loads and unlink().
void RemovePendingOutputFiles() noexcept;

// For a program's main: ignores SIGXFSZ, so a write over the file size limit fails with
// "File too large" instead of killing the process, and on SIGINT, SIGTERM, SIGHUP and
// SIGQUIT removes the pending temporary files before the signal ends the process as it
// would have (the default action is restored and the signal raised again).
void HandleOutputSignals();

} // namespace TexGlobals
