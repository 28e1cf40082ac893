#pragma once
// The one way this program writes a file.
//
// The program never writes a game file: a target whose name ends in ".scp" or ".tex" (in
// any case) is refused before anything is written, whether it exists or not ("quarnite
// never writes game files"). CheckOutputTarget and CheckOutputFolder refuse, in addition,
// an output that is one of the run's inputs.
//
// A name that stands for a descriptor of this process ("-" for standard output, and, by
// what they name rather than how they are spelt, /dev/stdout, /dev/stderr, /dev/stdin,
// /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N, /proc/<this process>/fd/N, or a link
// that leads to one of these) is written to that descriptor directly, as a stream: whatever
// it leads to (a terminal, a pipe, a socket, a redirected file) gets the bytes as they
// come, a descriptor left non-blocking is waited for, and the name itself is never
// touched. A descriptor that was closed when the program started is refused with "Bad
// file descriptor", even where the program has opened something under its number since.
//
// Any other target is written into a temporary file in the target's folder, born with
// mode 0600, which is synced and put in place when the caller commits; it gets its final
// mode (the replaced file's, or 0666 less the umask) just before, where the file system
// keeps Unix modes at all (one that has none, FAT say, gets the file all the same). See
// the README for the instants a temporary name exists and how it is cleaned up. Every
// step works relative to the target's open folder, so any path that the file system
// accepts can be written, and the target is never opened by its name. Until the commit
// the target is untouched; a new file appears only whole.
//
// What already has the target's name must be a regular file or a symbolic link: a
// device, a FIFO or a socket is refused ("not a regular file"), a folder too ("is a
// folder, not a file"). A link to a regular file, or to nothing, is replaced, never
// followed; a link to anything else is refused as its target would be. A replaced file
// keeps its permission bits; a regular file the user may not write is not replaced. Every
// failure throws IoError naming the target ("standard output" for "-") with the system's
// own reason, and removes the temporary file, as does destroying an OutputFile that was
// not committed (so an exception thrown by the caller between two pieces leaves nothing
// behind).
//
// The system calls live in posix/ (the writer in output_file.cpp, the temporary names in
// temporary_names.cpp); the rules that are no system call in output_rules.cpp.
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

    // Whether the target names a descriptor, which is written as a stream.
    bool IsStream() const;

    class Impl; // the system's side, in posix/output_file.cpp

  private:
    friend class OutputBatch;
    std::unique_ptr<Impl> impl_;
};

// How many files a batch may hold open at once: each pending file keeps two descriptors
// until the commit (its own and its folder's), so half of what the open-file limit leaves
// beside the descriptors open now and a reserve for the rest of the program (at least 1).
std::size_t PendingFileBudget();

// Several files that belong together (the 37 bitmaps of one exported texture), each
// written whole into its own temporary file and then committed together: one sync of
// the file system for all of them instead of one fsync per file, which on most disks is
// what writing a small file costs, then each put in place. Until Commit, none of them is
// in place; a failure while adding or committing discards every file not yet in place,
// and the folders of those already in place are still synced. Where the open-file limit
// runs out, the files added so far are committed early and the batch goes on, down to
// one file at a time.
class OutputBatch {
  public:
    OutputBatch();
    ~OutputBatch();
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;

    void Add(const std::filesystem::path& target, const uint8_t* data, std::size_t size); // throws IoError
    void Commit();                                                                        // throws IoError

  private:
    std::vector<std::unique_ptr<OutputFile>> files_;
};

// Writes size bytes whole to target through an OutputFile.
void WriteFileWhole(const std::filesystem::path& target, const uint8_t* data, std::size_t size);

// Whether the name ends in ".scp" or ".tex", in any case: a game file, never written.
bool IsGameFileName(const std::filesystem::path& name);

// The descriptor a name stands for (see above), or -1 for any other name. The name is
// normalised lexically, then links are followed one step at a time until a descriptor's
// name is reached; the descriptor's own link is never followed.
int DescriptorOfName(const std::filesystem::path& name);

// Refuses an output that would overwrite one of the inputs of the same run: throws
// IoError naming output ("standard output" for "-") with "is an input of this command;
// choose another name" when output is the same file (device and inode) as an input, links
// followed; a descriptor's name is compared by the file the descriptor leads to. A game
// file's name gets "quarnite never writes game files". A missing output passes; so does an
// input that cannot be found.
void CheckOutputTarget(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs);

// The same for a run that writes files of its own choosing into folder: each entry of the
// folder whose name writes(name) says the run will write is checked as above.
void CheckOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                       const std::function<bool(const std::string& name)>& writes);

// Removes every temporary file that an OutputFile of this process holds under a name at
// the moment. Async-signal-safe: only atomic loads and a removal by name.
void RemovePendingOutputFiles() noexcept;

// The process's umask, read once (0022 where it cannot be read).
unsigned ProcessUmask();

namespace Testing {
// Makes the writer keep a named temporary file as where nameless ones are refused.
void UseNamedTemporaryFiles(bool named);
// Makes the mode and owner steps fail as on a file system without Unix modes.
void FailModeSteps(bool fail);
} // namespace Testing

} // namespace Platform
