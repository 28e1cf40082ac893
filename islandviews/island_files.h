#pragma once
// The island files named by a list of paths, in the order the window's island list
// shows them. Shared by the window and every command that takes island paths, so both
// walk the same files in the same order.
//
// File names are bytes: what a folder holds reaches the file system unchanged, whatever
// its encoding.
#include <filesystem>
#include <string>
#include <vector>

namespace IslandViews {

// A name the scan met but could not list, and why.
struct ScanProblem {
    std::filesystem::path path;
    std::string reason;
};

struct IslandFileScan {
    std::vector<std::filesystem::path> files;
    std::vector<ScanProblem> problems;
};

// Each path in the order given: a folder contributes every "*.scp" file below it at any
// depth (the suffix matched without regard to case; links to folders are not followed),
// sorted by their bytes; anything else (a file, or a path that does not exist) is taken
// as one island file as it stands, so that reading it reports the problem. Nothing is
// left out silently: a subfolder that cannot be read, or an "*.scp" name that is not a
// regular file (a FIFO, a device, a link to nothing), goes into problems.
IslandFileScan FindIslandFiles(const std::vector<std::filesystem::path>& paths);

} // namespace IslandViews
