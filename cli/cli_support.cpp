#include "cli_commands.h"

#include "texglobals/program_files.h"
#include "texglobals/text_encoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace Cli {

int UsageError(const QString& message, const QString& usage) {
    const QByteArray text =
        ("quarnite-cli: " + message + "\nUsage: " + usage + "\nRun 'quarnite-cli --help' for the commands.\n")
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

QString MainStringsFile() {
    // Beside the program, or in the installed share folder.
    const std::string folder =
        TexGlobals::ProgramTextFolder(QCoreApplication::applicationDirPath().toStdString());
    return QString::fromStdString(folder) + QStringLiteral("TMainStrings.txt");
}

QStringList MainStringsBesideProgram() {
    QFile file(MainStringsFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringList lines;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                   : QStringConverter::Utf16BE);
        lines = QString(decoder(bytes.mid(2))).split(QLatin1Char('\n'));
    } else {
        for (const QByteArray& raw : bytes.split('\n')) {
            lines.append(QString::fromStdString(TexGlobals::GuessLineToUtf8(raw.toStdString())));
        }
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

QString MainStringBesideProgram(int line, const QString& fallback) {
    const QStringList lines = MainStringsBesideProgram();
    return line < lines.size() ? lines[line] : fallback;
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void WriteStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace Cli
