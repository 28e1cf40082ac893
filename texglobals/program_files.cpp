/*
 * Picks the folder of the program's text files by probing for one known file, first beside the
 * program, then in the installed layout, and returns it with a closing slash.
 */
#include "program_files.h"

#include <filesystem>
#include <system_error>

namespace TexGlobals {

namespace {

std::string WithSlash(const std::filesystem::path& folder) {
    // Works on the text alone: "/opt/q/bin/../share/quarnite" becomes "/opt/q/share/quarnite/".
    std::string text = folder.lexically_normal().string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

bool HoldsTextFile(const std::filesystem::path& folder) {
    // With an error code passed in, a folder that is absent or unreadable counts as not holding
    // the file instead of throwing.
    std::error_code error;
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

} // namespace TexGlobals
