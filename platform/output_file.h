#pragma once
// The one way this program writes a file.
//
// The program never writes a game file: a target whose name ends in ".scp" or ".tex" (in
// any case) is refused before anything is written, whether it exists or not ("quarnite
// never writes game files"). CheckOutputTarget and CheckOutputFolder refuse, in addition,
// an output that is one of the run's inputs.
//
// A name that stands for a descriptor of this process ("-" and /dev/stdout for standard
// output, /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N) is written to that
// descriptor directly, as a stream: whatever it leads to (a terminal, a pipe, a socket, a
// redirected file) gets the bytes as they come, and the name itself is never touched.
//
// Any other target is written into a temporary file in the target's folder, born with
// mode 0600, which is synced and put in place when the caller commits; it gets its final
// mode (the replaced file's, or 0666 less the umask) just before. On Linux the temporary
// file has no name at all (O_TMPFILE): a new file is linked into place whole, and one
// that replaces another is linked under a short name and renamed over it at once, so no
// signal, not even SIGKILL, leaves more than that one instant's name behind. Where the
// file system refuses nameless files, the temporary file has a short name from its start
// (created with O_EXCL). Every step works relative to the target's open folder, so any
// path that the file system accepts can be written. Until the commit the target is
// untouched; a new file appears only whole.
//
// What already has the target's name must be a regular file or a symbolic link: a
// device, a FIFO or a socket is refused ("not a regular file"), a folder too ("is a
// folder, not a file"). A link to a regular file, or to nothing, is replaced, never
// followed; a link to anything else is refused as its target would be. A replaced file
// keeps its permission bits; a regular file the user may not write is not replaced. Every
// failure throws IoError naming the target with the system's own reason, and removes the
// temporary file, as does destroying an OutputFile that was not committed (so an
// exception thrown by the caller between two pieces leaves nothing behind).
//
// The writer's system calls all sit in output_file.cpp, and the signal handling in
// output_signals_posix.cpp: another system replaces those two files and keeps this header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class OutputFile {
  public:
    explicit OutputFile(const std::filesystem::path& target); // throws IoError
    ~OutputFile();                                            // discards unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const void* data, std::size_t size); // throws IoError
    void Commit();                                  // throws IoError

    const std::filesystem::path& Target() const { return target_; }
    // Whether the target names a descriptor, which is written as a stream.
    bool IsStream() const { return stream_; }

  private:
    friend class OutputBatch;
    [[noreturn]] void Fail(const char* operation, int error);
    void Discard() noexcept;
    void CheckOpen() const;
    void CreateTemporary();
    // The steps of Commit: the data to the disk, the file into place, the folder to the disk.
    void SyncData();
    void PutInPlace();
    void SyncFolder() const noexcept;
    void StartWriteBack() noexcept;
    void LinkOver(); // links the nameless file under a short name and renames it over the target

    std::filesystem::path target_;
    std::string targetText_; // for messages
    std::string name_;       // the target's last component, relative to folder_
    int folder_ = -1;        // the target's folder, open
    bool folderReadable_ = false;
    int fd_ = -1;
    bool stream_ = false;
    bool nameless_ = false;  // O_TMPFILE: no name until it is linked
    std::string temporary_;  // the temporary name in folder_, empty when there is none
    int slot_ = -1;          // registry slot of the temporary name, -1 when it has none
    unsigned finalMode_ = 0; // permission bits the file gets just before it is put in place
    bool committed_ = false;
    uint64_t written_ = 0;       // bytes written so far
    uint64_t writeBackFrom_ = 0; // where the bytes not yet handed to write-back begin
};

// How many files a batch may hold open at once: each pending file keeps its descriptor
// until the commit, so half of what the open-file limit leaves beside 64 for the rest of
// the program (at least 1).
std::size_t PendingFileBudget();

// Several files that belong together (the 37 bitmaps of one exported texture), each
// written whole into its own temporary file and then committed together: one sync of
// the file system for all of them instead of one fsync per file, which on most disks is
// what writing a small file costs, then each put in place. Until Commit, none of them is
// in place; a failure while adding or committing discards every file not yet in place,
// and the folders of those already in place are still synced.
class OutputBatch {
  public:
    void Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size); // throws IoError
    void Commit();                                                                        // throws IoError

  private:
    std::vector<std::unique_ptr<OutputFile>> files_;
};

// Writes size bytes whole to target through an OutputFile.
void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size);

// Whether the name ends in ".scp" or ".tex", in any case: a game file, never written.
bool IsGameFileName(const std::filesystem::path& name);

// The descriptor a name stands for ("-", /dev/stdout, /dev/stderr, /dev/stdin,
// /dev/fd/N, /proc/self/fd/N), or -1 for any other name.
int DescriptorOfName(const std::filesystem::path& name);

// Refuses an output that would overwrite one of the inputs of the same run: throws
// IoError naming output with "is an input of this command; choose another name" when
// output, with links followed, is the same file (device and inode) as an input, with
// links followed; and with "quarnite never writes game files" for a game file's name. A
// descriptor's name and a missing output pass; so does an input that cannot be found.
void CheckOutputTarget(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs);

// The same for a run that writes files of its own choosing into folder: each entry of the
// folder whose name writes(name) says the run will write is checked as above.
void CheckOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                       const std::function<bool(const std::string& name)>& writes);

// Removes every temporary file that an OutputFile of this process holds under a name at
// the moment. Async-signal-safe: only atomic loads and unlinkat().
void RemovePendingOutputFiles() noexcept;

// For a program's main, first thing: descriptors 0, 1 and 2 that are closed are opened
// on /dev/null for reading only, so that nothing opened later (by the toolkit, say) takes
// their place, and a write to a closed standard output fails with "Bad file descriptor".
void OpenClosedStandardDescriptors();

// For a program's main: reads the umask once; ignores SIGXFSZ, so a write over the file
// size limit fails with "File too large" instead of killing the process; and on every
// signal whose default ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM) removes the pending temporary names
// before the signal ends the process as it would have (the default action is restored
// and the signal raised again). A signal that the parent chose to ignore stays ignored.
void HandleOutputSignals();

// For a command-line program's main: a write into a pipe whose reader has gone ends the
// process quietly, as text filters do ("| head"), even when the parent ignored that.
void EndQuietlyAtClosedPipe();

// The process's umask, read once (0022 where it cannot be read).
unsigned ProcessUmask();

namespace Testing {
// Makes the writer keep a named temporary file as where nameless ones are refused.
void UseNamedTemporaryFiles(bool named);
} // namespace Testing

} // namespace Platform
