/*
 * Carries what commands do at their edges: turning typed text into numbers, colours and paths,
 * wording messages, checking files and buffering standard output. The Refused and OrReport
 * functions call checks that throw Platform::IoError, print its reason through FileError and hand
 * back a plain result, so a command tests a value instead of catching. Messages end in
 * WriteStderr. Standard output runs on shared file-level state: WriteStdout gathers text,
 * FlushStdout writes it, NoteStdoutError keeps the first failure, and CheckStdoutAtExit must come
 * last, because it writes the remainder, closes the stream and turns a remembered failure into the
 * exit code.
 */
#include "cli_support.h"

#include "islandviews/csv_text.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/readable_file.h"
#include "platform/standard_output.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

namespace Cli {

namespace {

// The first failure to write standard output, as its reason; once there is one, nothing
// more is written there.
std::string stdoutError;
// Bytes given to WriteStdout and not yet written; whether it was ever called.
std::string stdoutPending;
bool stdoutUsed = false;

// An empty stdoutError stands for "no failure so far", so reason must not be empty. Later reasons
// are dropped, which leaves the one that started the trouble.
void NoteStdoutError(const std::string& reason) {
    if (stdoutError.empty()) {
        stdoutError = reason;
    }
}

void FlushStdout() {
    if (stdoutError.empty()) {
        try {
            Platform::WriteStandardOutput(stdoutPending.data(), stdoutPending.size());
        } catch (const Platform::IoError& error) {
            NoteStdoutError(error.reason());
        }
    }
    // Cleared after a failure too: the text can no longer be written, and keeping it would let the
    // buffer grow for the rest of the run.
    stdoutPending.clear();
}

// Only letters of name are folded, so suffix must be given in lower case: "A.TEX" matches ".tex",
// but ".TEX" as suffix would match nothing. The folding is ASCII only and independent of the
// locale. The length test also keeps the subtraction below from wrapping.
bool EndsWithCaseless(const std::string& name, std::string_view suffix) {
    if (name.size() < suffix.size()) {
        return false;
    }
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        const char c = name[name.size() - suffix.size() + k];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != suffix[k]) {
            return false;
        }
    }
    return true;
}

// The command a usage line names: "render-map" for "quarnite-cli render-map ISLAND ...",
// empty for the program's own usage.
std::string CommandOfUsage(const std::string& usage) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < usage.size();) {
        // After the last word find gives npos, which min turns into the text's length; at then
        // moves past the end and the loop stops.
        const std::size_t end = std::min(usage.find(' ', at), usage.size());
        // Two blanks in a row give end == at, which is no word.
        if (end > at) {
            words.push_back(usage.substr(at, end - at));
        }
        at = end + 1;
    }
    // A second word in brackets is a placeholder such as "<command>", not a command's name.
    if (words.size() < 2 || words[1].starts_with('<') || words[1].starts_with('[')) {
        return {};
    }
    return words[1];
}

// The range from '\t' to '\r' is the bytes 9 to 13: tab, line feed, vertical tab, form feed and
// carriage return. Unlike std::isspace this ignores the locale and takes a negative char without
// harm.
bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Text without the white space at its ends.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Text with each byte that is not part of valid UTF-8 as U+FFFD.
std::string ValidUtf8(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t k = 0; k < text.size();) {
        char32_t code = 0;
        const std::size_t length = TexGlobals::Utf8SequenceAt(text, k, code);
        // A length of 0 means no valid sequence starts at k. Just that one byte is replaced and
        // reading resumes at the next, so the bytes FF 41 come out as U+FFFD and "A".
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            ++k;
            continue;
        }
        shown.append(text.substr(k, length));
        k += length;
    }
    return shown;
}

} // namespace

// Walks the text one UTF-8 sequence at a time. Doubling the backslash keeps a real control byte
// apart from the same characters typed out: byte 07 shows as \x07, the four characters \x07 as
// \\x07.
std::string EscapedName(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Takes values up to 0xFF only, since a larger one would index past the 16 digits: 0x1B gives
    // "\x1B".
    const auto escapeByte = [](std::string& out, unsigned byte) {
        out += "\\x";
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = TexGlobals::Utf8SequenceAt(bytes, k, code);
        if (length == 0) {
            // Where char is signed, a byte such as 0xFF would turn into a huge unsigned number
            // without the cast to uint8_t.
            escapeByte(out, static_cast<uint8_t>(bytes[k]));
            ++k;
            continue;
        }
        if (code == '\\') {
            out += "\\\\";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            // Writes the code point, not its bytes: U+0085, stored as C2 85, shows as \x85, just
            // as a stray byte 85 does. The result is for reading and cannot always be turned back
            // into the name.
            escapeByte(out, static_cast<unsigned>(code));
        } else {
            out.append(bytes.substr(k, length));
        }
        k += length;
    }
    return out;
}

std::string ShownName(const std::filesystem::path& path) {
    const std::string bytes = Platform::NameBytes(path);
    if constexpr (std::filesystem::path::preferred_separator == '/') {
        return EscapedName(bytes);
    }
    // Where the system's separator is "\" it is never part of a name: it is shown as it is
    // and only the names between are escaped.
    std::string shown;
    // Each turn escapes the part up to the next separator, then adds the separator unescaped:
    // "C:\a" goes through as "C:", "\" and "a". At the last part separator is npos, and substr
    // cuts the oversized count to what is left.
    for (std::size_t start = 0;;) {
        const std::size_t separator = bytes.find('\\', start);
        shown += EscapedName(std::string_view(bytes).substr(start, separator - start));
        if (separator == std::string::npos) {
            return shown;
        }
        shown += '\\';
        start = separator + 1;
    }
}

std::string JsonName(const std::filesystem::path& path) {
    return Platform::NameBytes(path);
}

std::optional<int> NumberArgument(std::string_view text) {
    const std::string trimmed = Trimmed(text);
    std::string_view digits = trimmed;
    // from_chars takes a "-" but no "+".
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // Without this "+-5" would pass as -5, because from_chars accepts the minus once the plus
        // is gone.
        if (digits.starts_with('-')) {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The comparison with the end refuses text after the number, as in "12x". Empty text and
    // values beyond int's range come back as an error from from_chars.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> ColourArgument(std::string_view text) {
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    uint32_t colour = 0;
    // The result needs no check: the test above leaves exactly six hexadecimal digits, which fit
    // in 24 bits. "FF8000" gives 0xFF8000, and the opaque top byte makes it 0xFFFF8000.
    std::from_chars(text.data(), text.data() + text.size(), colour, 16);
    return 0xFF000000u | colour;
}

std::filesystem::path LocalPath(const std::string& argument) {
    return Platform::ArgumentPath(argument.c_str());
}

std::string CsvName(const std::filesystem::path& path) {
    std::string field = IslandViews::CsvText({{Platform::NameBytes(path)}});
    // Takes off one character, so it relies on CsvText ending its row with a single-character line
    // end.
    field.pop_back(); // the line end
    return field;
}

void WriteStderr(std::string_view text) {
    const std::string bytes = ValidUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

int FileError(const std::filesystem::path& file, const std::string& reason) {
    // "-" is standard output wherever a command takes a name to write.
    const std::string shown = Platform::NameBytes(file) == "-" ? "standard output" : ShownName(file);
    // Only the file's name is escaped here. The reason goes out as given, apart from invalid
    // UTF-8, so a caller that quotes a name in it has to escape that name first.
    WriteStderr("quarnite-cli: " + shown + ": " + reason + "\n");
    return ExitFileError;
}

int CommandError(const std::string& command, const std::string& reason) {
    WriteStderr("quarnite-cli: " + command + ": " + reason + "\n");
    return ExitFileError;
}

void FileWarning(const std::filesystem::path& file, const std::string& reason) {
    WriteStderr("quarnite-cli: " + ShownName(file) + ": warning: " + reason + "\n");
}

// Trims before escaping, since a line feed at the end would otherwise become a visible "\n". With
// usage "quarnite-cli island ISLAND" and reason "missing ISLAND" the first line reads
// "quarnite-cli: island: missing ISLAND; see 'quarnite-cli island --help'".
int UsageError(const std::string& reason, const std::string& usage) {
    const std::string command = CommandOfUsage(usage);
    // The reason may quote what was typed (an option, a value), so it is shown safely.
    std::string text = EscapedName(Trimmed(reason));
    // The option parser's sentences ("Unknown option 'jsn'.") in the form of ours.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
        // Lowered only when a small letter follows, so a reason that starts with a name in
        // capitals, such as "ISLAND", keeps it.
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    if (text.ends_with('.')) {
        text.pop_back();
    }
    const std::string program = "quarnite-cli";
    const std::string prefix = command.empty() ? program : program + ": " + command;
    const std::string help = command.empty() ? program + " --help" : program + " " + command + " --help";
    WriteStderr(prefix + ": " + text + "; see '" + help + "'\nUsage: " + usage + "\n");
    return ExitUsage;
}

bool HasIslandChunk(const std::filesystem::path& file) {
    return Platform::FileHolds(file, "INSEL");
}

// Goes by the name alone and does not open the file, so it suits a file already found to have no
// INSEL chunk.
std::string NotAnIslandReason(const std::filesystem::path& file) {
    return EndsWithCaseless(Platform::NameBytes(file), ".tex") ? "a texture archive, not an island file"
                                                   : "not an island file (no INSEL chunk)";
}

bool IslandOrReport(const std::filesystem::path& path) {
    try {
        if (HasIslandChunk(path)) {
            return true;
        }
        FileError(path, NotAnIslandReason(path));
    } catch (const Platform::IoError& error) {
        FileError(path, error.reason());
    }
    return false;
}

// The match is exact: "PNG" or ".png" gives nothing.
std::optional<Imaging::PictureFileFormat> PictureFormatNamed(const std::string& name) {
    if (name == "bmp") {
        return Imaging::PictureFileFormat::Bmp;
    }
    if (name == "png") {
        return Imaging::PictureFileFormat::Png;
    }
    return std::nullopt;
}

// The check reports a refusal by throwing. True means "stop" here, the opposite sense of
// IslandOrReport and OutputFolderReadyOrReport.
bool OutputRefused(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs) {
    try {
        Platform::CheckOutputTarget(output, inputs);
    } catch (const Platform::IoError& error) {
        FileError(output, error.reason());
        return true;
    }
    return false;
}

bool FolderOutputRefused(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes) {
    try {
        Platform::CheckOutputFolder(folder, inputs, writes);
    } catch (const Platform::IoError& error) {
        // The error carries the name that was refused, which may be an entry inside the folder, so
        // the message names that and not folder itself.
        FileError(std::filesystem::path(error.file()), error.reason());
        return true;
    }
    return false;
}

bool OutputFolderReadyOrReport(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& inputs,
                               const std::function<bool(const std::string&)>& writes) {
    // Checked before anything is created, so a refused command leaves no new folder behind.
    if (FolderOutputRefused(folder, inputs, writes)) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Success is judged by ec, because create_directories also returns false when the folder
    // already exists.
    if (ec) {
        FileError(folder, ec.message());
        return false;
    }
    return true;
}

IslandViews::IslandFileScan FindIslandFilesOrReport(const std::vector<std::string>& paths) {
    IslandViews::IslandFileScan kept;
    for (const std::string& path : paths) {
        const std::filesystem::path local = LocalPath(path);
        // Each path is scanned on its own so that this answer holds for every file its scan
        // returns; a file without an INSEL chunk is kept or refused by it.
        const bool folder = Platform::KindOf(local).kind == Platform::NameKind::Folder;
        IslandViews::IslandFileScan scan = IslandViews::FindIslandFiles({local});
        for (IslandViews::ScanProblem& problem : scan.problems) {
            // Reported before the move below, which may leave problem without its path and reason.
            FileError(problem.path, problem.reason);
            kept.problems.push_back(std::move(problem));
        }
        for (std::filesystem::path& file : scan.files) {
            // Declared outside the try so that a missing chunk and a read error reach the same
            // report below; files that are kept leave by continue.
            std::string refusal;
            try {
                if (HasIslandChunk(file)) {
                    kept.files.push_back(std::move(file));
                    continue;
                }
                if (folder) {
                    // The window counts every "*.scp" of a folder; so does the command.
                    FileWarning(file, NotAnIslandReason(file) + "; counted as the window counts it");
                    kept.files.push_back(std::move(file));
                    continue;
                }
                refusal = NotAnIslandReason(file);
            } catch (const Platform::IoError& error) {
                refusal = error.reason();
            }
            FileError(file, refusal);
            kept.problems.push_back({std::move(file), refusal});
        }
    }
    // Each name has its own message; their number is worth a line only when there are several.
    if (kept.problems.size() > 1) {
        const std::size_t count = kept.problems.size();
        WriteStderr("quarnite-cli: " + std::to_string(count) +
                    " names could not be used; the result leaves them out\n");
    }
    return kept;
}

std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const std::filesystem::path& path) {
    std::vector<TexArchive::TextureRow> rows;
    try {
        rows = TexArchive::LoadArchive(s, path);
    } catch (const Platform::IoError& error) {
        FileError(path, error.reason());
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        FileError(path, "not enough memory to read the archive");
        return std::nullopt;
    }
    // The guess at an island file is made only when nothing was found, so an archive with textures
    // is accepted even if its bytes happen to contain "INSEL".
    if (s.PaletteList.empty() && s.TextureList.empty()) {
        const auto data = reinterpret_cast<const char*>(s.TextureBuffer.Data());
        const std::string_view bytes(data != nullptr ? data : "",
                                     data != nullptr ? static_cast<std::size_t>(s.TextureFileLength) : 0);
        // The name counts as well as the content: an empty "a.scp" has no bytes to search but is
        // still refused.
        if (EndsWithCaseless(Platform::NameBytes(path), ".scp") || bytes.find("INSEL") != std::string_view::npos) {
            FileError(path, "an island file, not a texture archive");
            return std::nullopt;
        }
        FileWarning(path, "no palettes or textures found");
    }
    return rows;
}

void WriteStdout(std::string_view text, bool flush) {
    stdoutUsed = true;
    stdoutPending.append(text);
    // Held back in blocks, so a long table costs few writes.
    if (flush || stdoutPending.size() >= (std::size_t{1} << 16)) {
        FlushStdout();
    }
}

void CheckStdoutAtExit() {
    if (stdoutUsed) {
        FlushStdout();
    }
    // Anything a library wrote through the C library's standard output goes too.
    errno = 0;
    // ferror catches a write that failed earlier, which this fflush need not report again. In that
    // case errno may still be 0, and EIO supplies a reason.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        NoteStdoutError(std::strerror(errno != 0 ? errno : EIO));
    }
    // Closing reports what only the close finds (a full disk behind NFS, for one).
    try {
        // Has to follow both flushes, as nothing can be written once the stream is closed.
        Platform::CloseStandardOutput();
    } catch (const Platform::IoError& error) {
        NoteStdoutError(error.reason());
    }
    if (!stdoutError.empty()) {
        std::fprintf(stderr, "quarnite-cli: standard output: %s\n", stdoutError.c_str());
        // _Exit sets the code at once without running exit handlers again; calling std::exit while
        // the program is already exiting is undefined. The message is out by then, since stderr is
        // not fully buffered and the line is complete.
        std::_Exit(ExitFileError);
    }
}

} // namespace Cli
