#pragma once
// What every quarnite-cli command shares: the one message form, usage errors, names
// shown safely and kept whole for scripts, standard output checked like a file, and the checks that a file
// named as an island or an archive really is one.
//
// Messages have one form: "quarnite-cli: <file>: <reason>" where a file is involved,
// "quarnite-cli: <command>: <reason>" where none is. A usage error adds the command's
// usage line and names its help. Names in any plain-text output go through ShownName,
// so a control character in a name can neither split a line nor reach the terminal.
#include "imaging/export_file_names.h"
#include "islandviews/island_files.h"
#include "texarchive/archive_reader.h"

#include <cstdint>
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
// The same for a path (a name given on the command line is one, byte for byte).
std::string ShownName(const std::filesystem::path& path);

// A name for JSON output: its bytes, kept whole so that a script finds the file from it;
// the JSON printer writes each byte that is not part of valid UTF-8 as "\udcHH" (as
// Python's surrogateescape decodes it, so os.fsencode gives the bytes back).
std::string JsonName(const std::filesystem::path& path);
// A name as one comma-separated field: its bytes as they are, quoted where the format
// needs it (a comma, a double quote, a line break).
std::string CsvName(const std::filesystem::path& path);

// ---- Values typed on the command line

// A decimal number, "+" or "-" before it allowed, blanks around it too; nothing for any
// other text or a number out of int's range.
std::optional<int> NumberArgument(std::string_view text);
// Six hexadecimal digits (RRGGBB) as an opaque colour 0xFFRRGGBB; nothing for any other text.
std::optional<uint32_t> ColourArgument(std::string_view text);

// ---- Messages (all on standard error)

// Writes UTF-8 text to stderr; a byte that is not part of valid UTF-8 (of a name left
// unescaped) shows as U+FFFD.
void WriteStderr(std::string_view text);
// "quarnite-cli: <file>: <reason>", the file shown safely; returns ExitFileError.
int FileError(const std::filesystem::path& file, const std::string& reason);
// "quarnite-cli: <command>: <reason>" where no file is involved; returns ExitFileError.
int CommandError(const std::string& command, const std::string& reason);
// "quarnite-cli: <file>: warning: <reason>"; the command goes on.
void FileWarning(const std::filesystem::path& file, const std::string& reason);
// "quarnite-cli: <command>: <reason>; see 'quarnite-cli <command> --help'" and the
// usage line; returns ExitUsage. The command is the usage line's second word (none for
// the program's own usage, "quarnite-cli <command> ..."). The reason is
// shown safely, as it may quote what was typed; one as the option parser words it
// ("Unknown option 'x'.") is put in the same form as ours.
int UsageError(const std::string& reason, const std::string& usage);

// ---- Files named on the command line

// An argument (its bytes as the system gave them) as the path it names.
std::filesystem::path LocalPath(const std::string& argument);

// Whether the file holds an INSEL chunk, which is what makes an island file. Reads only
// as far as the first one. Throws Platform::IoError when the file cannot be read.
bool HasIslandChunk(const std::filesystem::path& file);
// Why a file named as an island is none: "a texture archive, not an island file" for a
// name that ends in ".tex" (in any case), otherwise "not an island file (no INSEL chunk)".
std::string NotAnIslandReason(const std::filesystem::path& file);
// Checks a file named as the island to open; when it cannot be read or is no island,
// prints the message and returns false (the command exits with ExitFileError).
bool IslandOrReport(const std::filesystem::path& file);

// The island files below the given paths, in the window's order (IslandViews::FindIslandFiles),
// each read far enough to know that it is an island:
// - a file named directly that cannot be read or is no island is refused with a message
//   and left out, and so is a name found in a folder that cannot be read;
// - a "*.scp" found in a folder without an INSEL chunk is kept, because the window counts
//   every "*.scp" of its folder, with a warning naming it.
// Every name left out is in problems, and when there are several their count is said on
// stderr at the end; the command reports its result for the others (none when every name
// was left out) and exits with ExitFileError.
IslandViews::IslandFileScan FindIslandFilesOrReport(const std::vector<std::string>& paths);

// Reads the texture archive into s and returns its table rows. When it cannot be read,
// or it is an island file (an INSEL chunk, or a ".scp" name, and no palette or texture
// found), prints the message and returns nothing; the command exits with ExitFileError.
// An archive with neither palettes nor textures gets a warning and is taken as it is.
std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const std::filesystem::path& archive);

// ---- Outputs

// The picture format that --format names on export and import: "bmp" or "png"; nothing
// for any other name.
std::optional<Imaging::PictureFileFormat> PictureFormatNamed(const std::string& name);

// The game-file rule for an output named on the command line: when output is one of
// inputs (links followed) or a game file's name, prints "quarnite-cli: <output>: <reason>"
// and returns true; the command then exits with ExitFileError before writing anything.
bool OutputRefused(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs);
// The same for a command that writes files of its own naming into folder: every entry
// there that writes(name) says will be written is checked.
bool FolderOutputRefused(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes);
// FolderOutputRefused, then the folder made where it is missing: true when the files can
// go in; otherwise the message is printed and it returns false.
bool OutputFolderReadyOrReport(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& inputs,
                               const std::function<bool(const std::string&)>& writes);

// ---- Standard output

// Writes UTF-8 text to stdout in one block, flushed unless told otherwise. A failure is
// remembered for CheckStdoutAtExit.
void WriteStdout(std::string_view text, bool flush = true);
// Run at exit: flushes and closes standard output; on any failure there or before, prints
// "quarnite-cli: standard output: <reason>" and ends the process with exit code 1.
void CheckStdoutAtExit();

} // namespace Cli
