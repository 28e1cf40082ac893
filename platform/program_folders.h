#pragma once
// The folders the system gives the program: where the running program lies and where
// the user keeps its configuration. Folder names are bytes: none of these goes through
// text.
#include <filesystem>
#include <system_error>

namespace Platform {

// The folder of the running program, from the system's own record of it, or
// fallback's folder where that cannot be read.
std::filesystem::path ProgramFolder(const std::filesystem::path& fallback);

// The user's configuration folder for the program: $XDG_CONFIG_HOME/quarnite when that
// variable holds an absolute path, else ~/.config/quarnite. Not created here.
std::filesystem::path UserConfigFolder();

// Whether this process may create files in folder: an empty error code when it may,
// else the system's reason (for example permission denied).
std::error_code FolderWriteAccess(const std::filesystem::path& folder);

} // namespace Platform
