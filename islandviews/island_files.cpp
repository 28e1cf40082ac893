/*
 * Turns a list of paths into the island files they stand for, collecting what could not be used
 * instead of stopping at it. A path that is no folder goes straight into the result; a folder is
 * walked with a stack of pending folders, and its matches are sorted before they are appended. The
 * order of the given paths is kept, and duplicates are not removed.
 */
#include "island_files.h"

#include "platform/readable_file.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace IslandViews {

namespace {

bool IsIslandName(const std::string& name) {
    // Keeps the pointer below from starting before the name; ".scp" alone, exactly four
    // characters, still matches.
    if (name.size() < 4) {
        return false;
    }
    // Game files copied from other systems may carry an upper-case suffix.
    const char* suffix = name.c_str() + name.size() - 4;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return suffix[0] == '.' && lower(suffix[1]) == 's' && lower(suffix[2]) == 'c' && lower(suffix[3]) == 'p';
}

// Every "*.scp" regular file below folder, depth first; folders and names that cannot
// be used go into problems.
void ScanFolder(const std::filesystem::path& top, std::vector<std::filesystem::path>& found,
                std::vector<ScanProblem>& problems) {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders{top};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) {
            // An unreadable folder costs only its own subtree; the folders still on the stack are
            // scanned.
            problems.push_back({folder, error.message()});
            continue;
        }
        for (const fs::directory_iterator end; it != end; it.increment(error)) {
            if (error) {
                break;
            }
            const fs::directory_entry& entry = *it;
            std::error_code kindError;
            // The link itself is asked, not its target, so a link to a folder is never descended
            // into and a cycle of links cannot keep the loop running.
            const fs::file_type kind = entry.symlink_status(kindError).type();
            if (kind == fs::file_type::directory) {
                folders.push_back(entry.path());
                continue;
            }
            if (!IsIslandName(entry.path().filename().string())) {
                continue;
            }
            // Here links are followed: a link to a regular file counts as found, a dangling one is
            // a problem, and one to a folder is passed over silently.
            const fs::file_status status = entry.status(kindError);
            if (status.type() == fs::file_type::regular) {
                found.push_back(entry.path());
            } else if (status.type() == fs::file_type::not_found || kindError) {
                problems.push_back({entry.path(), kindError ? kindError.message()
                                                            : std::generic_category().message(ENOENT)});
            } else if (status.type() != fs::file_type::directory) {
                problems.push_back({entry.path(), "not a regular file"});
            }
        }
        // A failed increment can leave the iterator equal to end, which skips the check inside the
        // loop; files found before the failure stay in the list.
        if (error) {
            problems.push_back({folder, error.message()});
        }
    }
}

} // namespace

IslandFileScan FindIslandFiles(const std::vector<std::filesystem::path>& paths) {
    IslandFileScan scan;
    for (const std::filesystem::path& path : paths) {
        // The suffix is not checked for a path given directly, so any name is accepted here.
        if (Platform::KindOf(path).kind != Platform::NameKind::Folder) {
            scan.files.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> found;
        ScanFolder(path, found, scan.problems);
        // The directory order differs between file systems; a sorted list is stable.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.native() < b.native(); });
        scan.files.insert(scan.files.end(), found.begin(), found.end());
    }
    return scan;
}

} // namespace IslandViews
