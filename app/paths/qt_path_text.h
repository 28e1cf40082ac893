#pragma once
// The conversions between paths and the window's text (QString): file names are bytes,
// and what a folder holds reaches the file system unchanged, whatever its encoding. Text
// for display is decoded at the edge, with U+FFFD for each byte that is not UTF-8.
#include <QString>

#include <filesystem>

namespace QtPathText {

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

} // namespace QtPathText
