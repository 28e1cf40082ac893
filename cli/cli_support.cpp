#include "cli_support.h"

#include "islandviews/csv_text.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/readable_file.h"
#include "platform/standard_output.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <vector>

namespace Cli {

namespace {

// The first failure to write standard output, as its reason; once there is one, nothing
// more is written there.
std::string stdoutError;
// Bytes given to WriteStdout and not yet written; whether it was ever called.
std::string stdoutPending;
bool stdoutUsed = false;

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
    stdoutPending.clear();
}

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
QString CommandOfUsage(const QString& usage) {
    const QStringList words = usage.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || words[1].startsWith(QLatin1Char('<')) || words[1].startsWith(QLatin1Char('['))) {
        return {};
    }
    return words[1];
}

} // namespace

std::string EscapedName(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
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
            escapeByte(out, static_cast<unsigned>(code));
        } else {
            out.append(bytes.substr(k, length));
        }
        k += length;
    }
    return out;
}

QString ShownName(const QString& text) {
    return QString::fromStdString(EscapedName(LocalPath(text).native()));
}

QString ShownName(const std::filesystem::path& path) {
    return QString::fromStdString(EscapedName(path.native()));
}

QString JsonName(const std::filesystem::path& path) {
    return QtPathText::ArgumentText(path.c_str());
}

QString JsonName(const QString& argument) {
    return JsonName(LocalPath(argument));
}

std::string CsvName(const std::filesystem::path& path) {
    std::string field = IslandViews::CsvText({{path.native()}});
    field.pop_back(); // the line end
    return field;
}

void WriteStderr(const QString& text) {
    const QByteArray bytes = QtPathText::ShownText(text).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

int FileError(const QString& file, const QString& reason) {
    return FileError(LocalPath(file), reason);
}

int FileError(const std::filesystem::path& file, const QString& reason) {
    // "-" is standard output wherever a command takes a name to write.
    const QString shown = file.native() == "-" ? QStringLiteral("standard output") : ShownName(file);
    WriteStderr("quarnite-cli: " + shown + ": " + reason + "\n");
    return ExitFileError;
}

int CommandError(const QString& command, const QString& reason) {
    WriteStderr("quarnite-cli: " + command + ": " + reason + "\n");
    return ExitFileError;
}

void FileWarning(const QString& file, const QString& reason) {
    FileWarning(LocalPath(file), reason);
}

void FileWarning(const std::filesystem::path& file, const QString& reason) {
    WriteStderr("quarnite-cli: " + ShownName(file) + ": warning: " + reason + "\n");
}

int UsageError(const QString& reason, const QString& usage) {
    const QString command = CommandOfUsage(usage);
    // The reason may quote what was typed (an option, a value), so it is shown safely.
    QString text = ShownName(reason.trimmed());
    // The option parser's sentences ("Unknown option 'jsn'.") in the form of ours.
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower()) {
        text[0] = text[0].toLower();
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    const QString program = QStringLiteral("quarnite-cli");
    const QString prefix = command.isEmpty() ? program : program + ": " + command;
    const QString help = command.isEmpty() ? program + " --help" : program + " " + command + " --help";
    WriteStderr(prefix + ": " + text + "; see '" + help + "'\nUsage: " + usage + "\n");
    return ExitUsage;
}

bool HasIslandChunk(const std::filesystem::path& file) {
    static constexpr std::string_view Tag = "INSEL";
    const Platform::ReadableFile input(file.native());
    // Blocks overlap by the tag's length less one, so a tag across two blocks is found.
    std::vector<char> block(65536);
    std::size_t kept = 0;
    for (;;) {
        const std::size_t read = input.ReadSome(block.data() + kept, block.size() - kept);
        if (read == 0) {
            return false;
        }
        const std::string_view bytes(block.data(), kept + read);
        if (bytes.find(Tag) != std::string_view::npos) {
            return true;
        }
        kept = std::min(bytes.size(), Tag.size() - 1);
        std::memmove(block.data(), block.data() + bytes.size() - kept, kept);
    }
}

QString NotAnIslandReason(const std::filesystem::path& file) {
    return EndsWithCaseless(file.native(), ".tex") ? QStringLiteral("a texture archive, not an island file")
                                                   : QStringLiteral("not an island file (no INSEL chunk)");
}

bool IslandOrReport(const QString& file) {
    const std::filesystem::path path = LocalPath(file);
    try {
        if (HasIslandChunk(path)) {
            return true;
        }
        FileError(path, NotAnIslandReason(path));
    } catch (const Platform::IoError& error) {
        FileError(path, QString::fromStdString(error.reason()));
    }
    return false;
}

std::optional<Imaging::PictureFileFormat> PictureFormatNamed(const QString& name) {
    if (name == QLatin1String("bmp")) {
        return Imaging::PictureFileFormat::Bmp;
    }
    if (name == QLatin1String("png")) {
        return Imaging::PictureFileFormat::Png;
    }
    return std::nullopt;
}

bool OutputRefused(const QString& output, const std::vector<std::filesystem::path>& inputs) {
    try {
        Platform::CheckOutputTarget(LocalPath(output), inputs);
    } catch (const Platform::IoError& error) {
        FileError(output, QString::fromStdString(error.reason()));
        return true;
    }
    return false;
}

bool FolderOutputRefused(const QString& folder, const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes) {
    try {
        Platform::CheckOutputFolder(LocalPath(folder), inputs, writes);
    } catch (const Platform::IoError& error) {
        FileError(std::filesystem::path(error.file()), QString::fromStdString(error.reason()));
        return true;
    }
    return false;
}

IslandViews::IslandFileScan FindIslandFilesOrReport(const QStringList& paths) {
    IslandViews::IslandFileScan kept;
    for (const QString& path : paths) {
        const std::filesystem::path local = LocalPath(path);
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(local, ec);
        IslandViews::IslandFileScan scan = IslandViews::FindIslandFiles({local});
        for (IslandViews::ScanProblem& problem : scan.problems) {
            FileError(problem.path, QString::fromStdString(problem.reason));
            kept.problems.push_back(std::move(problem));
        }
        for (std::filesystem::path& file : scan.files) {
            QString refusal;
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
                refusal = QString::fromStdString(error.reason());
            }
            FileError(file, refusal);
            kept.problems.push_back({std::move(file), refusal.toStdString()});
        }
    }
    // Each name has its own message; their number is worth a line only when there are several.
    if (kept.problems.size() > 1) {
        const std::size_t count = kept.problems.size();
        WriteStderr(QStringLiteral("quarnite-cli: %1 %2 could not be used; the result leaves %3 out\n")
                        .arg(count)
                        .arg(count == 1 ? QStringLiteral("name") : QStringLiteral("names"))
                        .arg(count == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    }
    return kept;
}

std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const QString& archive) {
    const std::filesystem::path path = LocalPath(archive);
    std::vector<TexArchive::TextureRow> rows;
    try {
        rows = TexArchive::LoadArchive(s, path);
    } catch (const Platform::IoError& error) {
        FileError(path, QString::fromStdString(error.reason()));
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        FileError(path, "not enough memory to read the archive");
        return std::nullopt;
    }
    if (s.PaletteList.empty() && s.TextureList.empty()) {
        const auto data = reinterpret_cast<const char*>(s.TextureBuffer.Data());
        const std::string_view bytes(data != nullptr ? data : "",
                                     data != nullptr ? static_cast<std::size_t>(s.TextureFileLength) : 0);
        if (EndsWithCaseless(path.native(), ".scp") || bytes.find("INSEL") != std::string_view::npos) {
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
    // What went through the C library (the option parser's version line) goes too.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        NoteStdoutError(std::strerror(errno != 0 ? errno : EIO));
    }
    // Closing reports what only the close finds (a full disk behind NFS, for one).
    try {
        Platform::CloseStandardOutput();
    } catch (const Platform::IoError& error) {
        NoteStdoutError(error.reason());
    }
    if (!stdoutError.empty()) {
        std::fprintf(stderr, "quarnite-cli: standard output: %s\n", stdoutError.c_str());
        std::_Exit(ExitFileError);
    }
}

} // namespace Cli
