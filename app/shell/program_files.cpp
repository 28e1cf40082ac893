#include "app/shell/program_files.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace TexGlobals {

namespace {

std::string WithSlash(const std::filesystem::path& folder) {
    std::string text = folder.lexically_normal().string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

bool HoldsTextFile(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "TMainStrings.txt", error);
}

} // namespace

std::filesystem::path ProgramFolder(const std::filesystem::path& fallback) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.is_absolute()) {
        return program.parent_path();
    }
    return std::filesystem::absolute(fallback, error).parent_path();
}

std::string ProgramTextFolder(const std::string& programDir) {
    const std::filesystem::path beside(programDir);
    if (HoldsTextFile(beside)) {
        return WithSlash(beside);
    }
    const std::filesystem::path installed = beside / ".." / "share" / "quarnite";
    if (HoldsTextFile(installed)) {
        return WithSlash(installed);
    }
    return WithSlash(beside);
}

bool IsInstalledTextFolder(const std::string& textFolder) {
    std::filesystem::path folder = std::filesystem::path(textFolder).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    return folder.filename() == "quarnite" && folder.parent_path().filename() == "share";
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

} // namespace TexGlobals
