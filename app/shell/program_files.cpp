/*
 * Finds the folder of the program's text files by probing for TMainStrings.txt, and tells from a
 * folder's name alone whether it is the installed one.
 */
#include "app/shell/program_files.h"

#include <system_error>

namespace TexGlobals {

namespace {

std::string WithSlash(const std::filesystem::path& folder) {
    // Folds ".." by text alone: /usr/bin/../share/quarnite becomes /usr/share/quarnite.
    std::string text = folder.lexically_normal().string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

bool HoldsTextFile(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code, a folder that can't be examined counts as not holding the file instead
    // of throwing.
    return std::filesystem::is_regular_file(folder / "TMainStrings.txt", error);
}

} // namespace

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
    // After a trailing slash the file name is empty, so one step up yields the folder itself.
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    return folder.filename() == "quarnite" && folder.parent_path().filename() == "share";
}

} // namespace TexGlobals
