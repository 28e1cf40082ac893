#include "cli_commands.h"

#include <QFile>

#include <cstdio>

namespace Cli {

int UsageError(const QString& message, const QString& usage) {
    const QByteArray text = ("quarnite-cli: " + message + "\nUsage: " + usage +
                             "\nRun 'quarnite-cli --help' for the commands.\n")
                                .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    return ExitUsage;
}

int FileError(const QString& file, const QString& reason) {
    const QByteArray text = ("quarnite-cli: " + file + ": " + reason + "\n").toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    return ExitFileError;
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

void WriteStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace Cli
