#pragma once
// Standard output as the command-line program writes it: whole, in order, waiting where
// the descriptor was left non-blocking (a pipe of a shell's job, say) instead of failing
// with "Resource temporarily unavailable". Errors are IoError naming "standard output".
// The system's side is posix/standard_output.cpp.
#include <cstddef>

namespace Platform {

// Writes size bytes to standard output. Before the first byte, refuses a standard output
// that leads to an input of the run ("is an input of this command; choose another name",
// see CountReadFilesAsInputs); every later call then refuses the same way.
void WriteStandardOutput(const void* data, std::size_t size); // throws IoError

// Closes standard output, reporting what only the close finds (a full disk behind NFS).
void CloseStandardOutput(); // throws IoError

} // namespace Platform
