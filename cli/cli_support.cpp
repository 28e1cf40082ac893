#include "cli_commands.h"

#include "texglobals/file_buffers.h"
#include "texglobals/io_error.h"
#include "texglobals/output_file.h"
#include "texglobals/program_files.h"
#include "texglobals/settings_file.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"

#include <QCoreApplication>
#include <QFile>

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

// The first failure to write standard output, as an errno value.
int stdoutError = 0;

void NoteStdoutError() {
    if (stdoutError == 0) {
        stdoutError = errno != 0 ? errno : EIO;
    }
}

} // namespace

void WriteStderr(const QString& text) {
    const QByteArray bytes = IslandViews::ShownText(text).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

int UsageError(const QString& message, const QString& usage) {
    WriteStderr("quarnite-cli: " + message + "\nUsage: " + usage +
                "\nRun 'quarnite-cli --help' for the commands.\n");
    return ExitUsage;
}

void WarnIfNothingFound(const QString& file, const TexGlobals::State& s) {
    if (s.PaletteList.empty() && s.TextureList.empty()) {
        WriteStderr("quarnite-cli: " + file + ": warning: no palettes or textures found\n");
    }
}

int FileError(const QString& file, const QString& reason) {
    WriteStderr("quarnite-cli: " + file + ": " + reason + "\n");
    return ExitFileError;
}

std::optional<std::vector<TexArchive::TextureRow>> LoadArchiveOrReport(TexGlobals::State& s,
                                                                       const QString& archive) {
    try {
        return TexArchive::LoadArchive(s, LocalPath(archive));
    } catch (const TexGlobals::IoError& error) {
        FileError(archive, QString::fromStdString(error.reason()));
    } catch (const std::bad_alloc&) {
        FileError(archive, "not enough memory to read the archive");
    }
    return std::nullopt;
}

int ShowHelp(const QCommandLineParser& parser, const QString& invocation) {
    QString text = parser.helpText();
    const QString generated = "Usage: " + QCoreApplication::arguments().value(0);
    if (text.startsWith(generated)) {
        text.replace(0, generated.size(), "Usage: " + invocation);
    }
    WriteStdout(text.toStdString());
    return ExitOk;
}

QString MainStringsFile() {
    // Beside the program, or in the installed share folder; the folder's name is taken as
    // bytes and kept so (see ArgumentText), whatever it holds.
    const std::filesystem::path program =
        TexGlobals::ProgramFolder(LocalPath(QCoreApplication::applicationFilePath()));
    const std::string folder = TexGlobals::ProgramTextFolder(program.string());
    return IslandViews::ArgumentText((folder + "TMainStrings.txt").c_str());
}

QStringList MainStringsBesideProgram() {
    // The window's bounds: lines of 64 KiB at most, and no more than 65,536 of them, so a
    // huge or damaged file costs little time and no memory to speak of.
    std::vector<std::string> read;
    try {
        read = TexGlobals::ReadTextFileLines(LocalPath(MainStringsFile()), TexGlobals::MostTextLines);
    } catch (const TexGlobals::IoError&) {
        return {};
    }
    QStringList lines;
    for (const std::string& line : read) {
        lines.append(QString::fromStdString(line));
    }
    return lines;
}

bool OutputRefused(const QString& output, const std::vector<std::filesystem::path>& inputs) {
    try {
        TexGlobals::CheckOutputTarget(LocalPath(output), inputs);
    } catch (const TexGlobals::IoError& error) {
        FileError(output, QString::fromStdString(error.reason()));
        return true;
    }
    return false;
}

bool FolderOutputRefused(const QString& folder, const std::vector<std::filesystem::path>& inputs,
                         const std::function<bool(const std::string&)>& writes) {
    try {
        TexGlobals::CheckOutputFolder(LocalPath(folder), inputs, writes);
    } catch (const TexGlobals::IoError& error) {
        FileError(IslandViews::ArgumentText(error.file().c_str()), QString::fromStdString(error.reason()));
        return true;
    }
    return false;
}

QString MainStringBesideProgram(int line, const QString& fallback) {
    const QStringList lines = MainStringsBesideProgram();
    return line < lines.size() ? lines[line] : fallback;
}

QString ReportText(const QStringList& mainStrings, const TexArchive::ReportLine& line) {
    return QString::fromStdString(TexArchive::ReportLineText(
        line, [&mainStrings](int n) { return mainStrings.value(n).toStdString(); }));
}

IslandViews::IslandFileScan FindIslandFilesOrReport(const QStringList& paths) {
    std::vector<std::filesystem::path> local;
    local.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        local.push_back(LocalPath(path));
    }
    IslandViews::IslandFileScan scan = IslandViews::FindIslandFiles(local);
    if (!scan.problems.empty()) {
        QString text;
        for (const IslandViews::ScanProblem& problem : scan.problems) {
            text += QStringLiteral("quarnite-cli: %1: %2\n")
                        .arg(IslandViews::ShownPath(problem.path), QString::fromStdString(problem.reason));
        }
        text +=
            QStringLiteral("quarnite-cli: %1 %2 could not be searched or read; the result leaves %3 out\n")
                .arg(scan.problems.size())
                .arg(scan.problems.size() == 1 ? QStringLiteral("name") : QStringLiteral("names"))
                .arg(scan.problems.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        WriteStderr(text);
    }
    return scan;
}

void WriteStdout(std::string_view text, bool flush) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        NoteStdoutError();
    }
    if (flush && std::fflush(stdout) != 0) {
        NoteStdoutError();
    }
}

void CheckStdoutAtExit() {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        NoteStdoutError();
    }
    if (std::ferror(stdout) != 0) {
        NoteStdoutError();
    }
    // Closing reports what only the close finds (a full disk behind NFS, for one).
    errno = 0;
    if (std::fclose(stdout) != 0) {
        NoteStdoutError();
    }
    if (stdoutError != 0) {
        std::fprintf(stderr, "quarnite-cli: standard output: %s\n", std::strerror(stdoutError));
        std::_Exit(ExitFileError);
    }
}

} // namespace Cli
