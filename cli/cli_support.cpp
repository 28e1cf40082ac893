#include "cli_commands.h"

#include <QCoreApplication>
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

int ShowHelp(const QCommandLineParser& parser, const QString& invocation) {
    QString text = parser.helpText();
    const QString generated = "Usage: " + QCoreApplication::arguments().value(0);
    if (text.startsWith(generated)) {
        text.replace(0, generated.size(), "Usage: " + invocation);
    }
    WriteStdout(text.toStdString());
    return ExitOk;
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

void WriteStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace Cli
