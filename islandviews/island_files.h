#pragma once
// The island files named by a list of paths, in the order the window's island list
// shows them, and the conversions between paths and shown text. Shared by the window
// and every command that takes island paths, so both walk the same files in the same
// order.
//
// File names are bytes: what a folder holds reaches the file system unchanged, whatever
// its encoding. Text for display is decoded at the edge, with U+FFFD for each byte that
// is not UTF-8.
#include <QString>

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

// The path's bytes for display: UTF-8 as it is, every other byte as U+FFFD.
QString ShownPath(const std::filesystem::path& path);
// Text that may hold escaped bytes (see ArgumentText) for display, with U+FFFD for them.
QString ShownText(const QString& text);

// A command-line argument's bytes as text that turns back into the same bytes: UTF-8 is
// decoded, and each byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC00 + byte, which no decoded text holds.
QString ArgumentText(const char* argument);

// The bytes a text names on the file system: UTF-8, and the byte itself for an escaped
// one. Every text that becomes a path again goes through here.
std::filesystem::path LocalPath(const QString& text);

} // namespace IslandViews
