#pragma once
// quarnite-cli: one function per command, each in its own command_<name>.cpp, plus
// the few helpers they share. main.cpp maps command names to these functions.
//
// A command receives its arguments with "quarnite-cli <command>" as the first entry
// (so QCommandLineParser::parse can take them as they are) and returns the exit code:
// 0 done, 1 a file could not be read or written, 2 bad usage.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "islandviews/island_files.h"
#include "texarchive/archive_reader.h"
#include "texarchive/report_line.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TexGlobals {
struct State;
}

namespace Cli {

constexpr int ExitOk = 0;
constexpr int ExitFileError = 1;
constexpr int ExitUsage = 2;

// "quarnite-cli textures ARCHIVE [--json]": the texture table, or everything as JSON.
int RunTextures(const QStringList& arguments);
// "quarnite-cli export ARCHIVE OUTDIR": every texture's raw bitmap and 36 tiles, as the window writes them.
int RunExport(const QStringList& arguments);
// "quarnite-cli palette-use ARCHIVE PALETTE PATH...": the islands that use a palette, then their count.
int RunPaletteUse(const QStringList& arguments);
// "quarnite-cli texture-use PATH... [--csv FILE]": tiles per texture and quarter, as comma-separated text.
int RunTextureUse(const QStringList& arguments);
// "quarnite-cli find-texture GG[,GG...]|problems PATH... [--csv FILE | --json]": every map cell of those
// texture groups in every island.
int RunFindTexture(const QStringList& arguments);
// "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME]": checks and
// takes a bitmap as the window's import does and writes the new texture's bitmap files.
int RunImport(const QStringList& arguments);
// "quarnite-cli upgrade-check PATH... [--json]": what version 2 changes in each island.
int RunUpgradeCheck(const QStringList& arguments);
// "quarnite-cli island ISLAND [--archive ARCHIVE]": what opening the island shows, as JSON.
int RunIsland(const QStringList& arguments);
// "quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N]
// [--mark-colours RRGGBB,RRGGBB] -o OUT.png": the island map as the window draws it, as a PNG file.
int RunRenderMap(const QStringList& arguments);

// Prints "quarnite-cli: <message>" and a usage line to stderr; returns ExitUsage.
int UsageError(const QString& message, const QString& usage);
// Prints "quarnite-cli: <file>: warning: no palettes or textures found" to stderr when
// the archive just read held neither (an empty file, or no texture archive at all);
// the command goes on and exits as it would.
void WarnIfNothingFound(const QString& file, const TexGlobals::State& s);
// Prints "quarnite-cli: <file>: <reason>" to stderr; returns ExitFileError.
int FileError(const QString& file, const QString& reason);
// Writes text to stderr as UTF-8, escaped bytes of file names as U+FFFD.
void WriteStderr(const QString& text);
// Reads the texture archive into s and returns its table rows. When it cannot be read,
// prints "quarnite-cli: <archive>: <reason>" to stderr and returns nothing; the command
// then exits with ExitFileError.
std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const QString& archive);
// Prints the parser's help to stdout with "Usage: <invocation>" as its first words
// instead of the program's full path; returns ExitOk.
int ShowHelp(const QCommandLineParser& parser, const QString& invocation);
// The lines of TMainStrings.txt beside the program, decoded as the window decodes them
// (a byte-order mark, otherwise UTF-8 or Windows-1252 line by line); none when the file
// cannot be read.
QString MainStringsFile();
QStringList MainStringsBesideProgram();
// The game-file rule for an output named on the command line: when output is one of
// inputs (links followed) or a game file's name, prints "quarnite-cli: <output>: <reason>"
// and returns true; the command then exits with ExitFileError before writing anything.
bool OutputRefused(const QString& output, const std::vector<std::filesystem::path>& inputs);
// The same for a command that writes files of its own naming into folder: every entry
// there that writes(name) says will be written is checked.
bool FolderOutputRefused(const QString& folder, const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes);
// One line of it, or fallback when the file is missing or too short.
QString MainStringBesideProgram(int line, const QString& fallback);
// A report line as text, its main string taken from mainStrings (empty when it lacks the line).
QString ReportText(const QStringList& mainStrings, const TexArchive::ReportLine& line);
// The island files below the given paths (IslandViews::FindIslandFiles). Each name the
// scan could not use is named on stderr, then their count; the command reports its result
// for the others and exits with ExitFileError.
IslandViews::IslandFileScan FindIslandFilesOrReport(const QStringList& paths);
// Arguments keep the bytes of file names (IslandViews::ArgumentText); this turns them back.
using IslandViews::LocalPath;
// Writes UTF-8 text to stdout in one block, flushed unless told otherwise. A failure is
// remembered for CheckStdoutAtExit.
void WriteStdout(std::string_view text, bool flush = true);
// Run at exit: flushes and closes standard output; on any failure there or before, prints
// "quarnite-cli: standard output: <reason>" and ends the process with exit code 1.
void CheckStdoutAtExit();

} // namespace Cli
