#pragma once
// Inside platform/posix only: what its files share.
#include <cstddef>
#include <string>

namespace Platform::Posix {

// descriptor_names.cpp: records which descriptors are open now (at the program's start).
void RecordOpenDescriptors();

// standard_output.cpp: writes size bytes whole to descriptor, retrying where a write is
// interrupted and waiting (poll) where the descriptor is non-blocking and full. 0 or the
// errno value of the failure.
int WriteAll(int descriptor, const void* data, std::size_t size);

// temporary_names.cpp: the temporary names of the writer.
// A fresh name: this tool's mark, this process's number and six random letters
// (".qn<pid>-<letters>"), short enough for any file system's name limit.
std::string TemporaryName();
// Registers folder + name as pending before the file of that name is made, so that a
// signal handler can remove it; -1 when every slot is taken.
int RegisterPending(int folder, const std::string& name);
void UnregisterPending(int slot);
// Once per folder and process: removes the temporary names in folder whose writer has
// gone (kill(pid, 0) gives ESRCH); another running writer's file is never touched.
void RemoveStaleTemporaryNames(int folder);

} // namespace Platform::Posix
