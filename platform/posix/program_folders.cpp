/*
 * Finds the program's and the user's folders from what the system and the environment report, each
 * with a fallback, and tests write access without creating anything.
 */
#include "platform/program_folders.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace Platform {

std::filesystem::path ProgramFolder(const std::filesystem::path& fallback) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.is_absolute()) {
        return program.parent_path();
    }
    // The fallback is resolved against the current folder, so a bare name gives that folder and
    // not an empty path.
    return std::filesystem::absolute(fallback, error).parent_path();
}

std::filesystem::path UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "quarnite";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    return std::filesystem::path(home) / ".config" / "quarnite";
}

std::error_code FolderWriteAccess(const std::filesystem::path& folder) {
    // Creating a file in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

} // namespace Platform
