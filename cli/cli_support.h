#pragma once
// What every quarnite-cli command shares: the one message form, usage errors, names
// shown safely and kept whole for scripts, standard output checked like a file, and the checks that a file
// named as an island or an archive really is one.
//
// Messages have one form: "quarnite-cli: <file>: <reason>" where a file is involved,
// "quarnite-cli: <command>: <reason>" where none is. A usage error adds the command's
// usage line and names its help. Names in any plain-text output go through ShownName,
// so a control character in a name can neither split a line nor reach the terminal.
#include <QString>
#include <QStringList>

#include "imaging/texture_export.h"
#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "texarchive/archive_reader.h"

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

// ---- Names shown safely

// A name's bytes as UTF-8 text fit for one line: a backslash becomes "\\", a line feed
// "\n", a tab "\t", every other byte below 0x20, 0x7F and each C1 control (U+0080 to
// U+009F) "\xHH", and each byte that is not part of valid UTF-8 "\xHH" of that byte.
// Everything else stays as it is.
std::string EscapedName(std::string_view bytes);
// The same for a name given on the command line (see QtPathText::ArgumentText) or
// text decoded from a game file.
QString ShownName(const QString& text);
QString ShownName(const std::filesystem::path& path);

// A name in JSON output, kept whole so that a script finds the file from it: UTF-8 as it
// is, and each byte that is not part of valid UTF-8 as the lone surrogate U+DC00 + byte,
// which the JSON writer writes as "\udcHH" (as Python's surrogateescape decodes it, so
// os.fsencode gives the bytes back). The QString form takes a name as typed on the
// command line (see QtPathText::ArgumentText).
QString JsonName(const std::filesystem::path& path);
QString JsonName(const QString& argument);
// A name as one comma-separated field: its bytes as they are, quoted where the format
// needs it (a comma, a double quote, a line break).
std::string CsvName(const std::filesystem::path& path);

// ---- Messages (all on standard error)

// Writes text to stderr as UTF-8; a byte of a name left unescaped shows as U+FFFD.
void WriteStderr(const QString& text);
// "quarnite-cli: <file>: <reason>", the file shown safely; returns ExitFileError.
int FileError(const QString& file, const QString& reason);
int FileError(const std::filesystem::path& file, const QString& reason);
// "quarnite-cli: <command>: <reason>" where no file is involved; returns ExitFileError.
int CommandError(const QString& command, const QString& reason);
// "quarnite-cli: <file>: warning: <reason>"; the command goes on.
void FileWarning(const QString& file, const QString& reason);
void FileWarning(const std::filesystem::path& file, const QString& reason);
// "quarnite-cli: <command>: <reason>; see 'quarnite-cli <command> --help'" and the
// usage line; returns ExitUsage. The command is the usage line's second word (none for
// the program's own usage, "quarnite-cli <command> ..."). The reason is
// shown safely, as it may quote what was typed; one as the option parser words it
// ("Unknown option 'x'.") is put in the same form as ours.
int UsageError(const QString& reason, const QString& usage);

// ---- Files named on the command line

// Arguments keep the bytes of file names (QtPathText::ArgumentText); this turns them back.
using QtPathText::LocalPath;

// Whether the file holds an INSEL chunk, which is what makes an island file. Reads only
// as far as the first one. Throws Platform::IoError when the file cannot be read.
bool HasIslandChunk(const std::filesystem::path& file);
// Why a file named as an island is none: "a texture archive, not an island file" for a
// name that ends in ".tex" (in any case), otherwise "not an island file (no INSEL chunk)".
QString NotAnIslandReason(const std::filesystem::path& file);
// Checks a file named as the island to open; when it cannot be read or is no island,
// prints the message and returns false (the command exits with ExitFileError).
bool IslandOrReport(const QString& file);

// The island files below the given paths, in the window's order (IslandViews::FindIslandFiles),
// each read far enough to know that it is an island:
// - a file named directly that cannot be read or is no island is refused with a message
//   and left out, and so is a name found in a folder that cannot be read;
// - a "*.scp" found in a folder without an INSEL chunk is kept, because the window counts
//   every "*.scp" of its folder, with a warning naming it.
// Every name left out is in problems, and when there are several their count is said on
// stderr at the end; the command reports its result for the others (none when every name
// was left out) and exits with ExitFileError.
IslandViews::IslandFileScan FindIslandFilesOrReport(const QStringList& paths);

// Reads the texture archive into s and returns its table rows. When it cannot be read,
// or it is an island file (an INSEL chunk, or a ".scp" name, and no palette or texture
// found), prints the message and returns nothing; the command exits with ExitFileError.
// An archive with neither palettes nor textures gets a warning and is taken as it is.
std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const QString& archive);

// ---- Outputs

// The picture format that --format names on export and import: "bmp" or "png"; nothing
// for any other name.
std::optional<Imaging::PictureFileFormat> PictureFormatNamed(const QString& name);

// The game-file rule for an output named on the command line: when output is one of
// inputs (links followed) or a game file's name, prints "quarnite-cli: <output>: <reason>"
// and returns true; the command then exits with ExitFileError before writing anything.
bool OutputRefused(const QString& output, const std::vector<std::filesystem::path>& inputs);
// The same for a command that writes files of its own naming into folder: every entry
// there that writes(name) says will be written is checked.
bool FolderOutputRefused(const QString& folder, const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes);

// ---- Standard output

// Writes UTF-8 text to stdout in one block, flushed unless told otherwise. A failure is
// remembered for CheckStdoutAtExit.
void WriteStdout(std::string_view text, bool flush = true);
// Run at exit: flushes and closes standard output; on any failure there or before, prints
// "quarnite-cli: standard output: <reason>" and ends the process with exit code 1.
void CheckStdoutAtExit();

} // namespace Cli
