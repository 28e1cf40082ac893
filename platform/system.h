#pragma once
// Inside the platform library only: what the portable rules (output_rules.cpp,
// run_inputs.cpp, readable_file.cpp, memory_blocks.cpp) ask of the system. Each system's
// folder (posix/, win32/) answers it; nothing outside platform/ includes this header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace Platform::System {

// Which file a name or a descriptor leads to: device and inode (or the system's
// equivalent), compared as a whole.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file a path leads to, links followed; nothing when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path);
// The file an open descriptor leads to; nothing when the descriptor is not open.
std::optional<FileIdentity> IdentityOfDescriptor(int descriptor);

// What the link at path says, one step; nothing when path is no link.
std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& path);

// Asks the system to back the block with large pages where it can. The block's content
// is unchanged; a system without such advice ignores it.
void AdviseLargePages(void* block, std::size_t size) noexcept;

// This process's number, as the system's descriptor folder names it.
long ProcessId();

// Whether the descriptor was open when the program started; true for every descriptor
// where the start was never recorded (a library's tests).
bool WasOpenAtStart(int descriptor);

} // namespace Platform::System
