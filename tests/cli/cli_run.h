#pragma once
// Runs the built quarnite-cli and collects what it printed and returned; the small
// helpers its tests share.
#include "tools/game_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

struct CliRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

inline CliRun RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(QUARNITE_CLI_PATH, arguments);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "quarnite-cli did not finish";
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Texts in failure messages as text, not as arrays of characters.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes an island whose tiles are `ids`, in one row from the top left; returns path.
inline QString WriteTileIsland(const QString& path, std::vector<uint16_t> ids) {
    Tools::IslandPlan plan;
    plan.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), std::move(ids)}};
    Tools::WriteBytes(path.toStdString(), Tools::BuildIsland(plan));
    return path;
}

// Runs quarnite-cli with arguments passed as bytes, as a shell passes them (QProcess would
// encode them as UTF-8 first), and with standard output going to stdoutPath when given.
inline CliRun RunCliWithBytes(const std::vector<std::string>& arguments, const std::string& stdoutPath = {}) {
    CliRun run;
    char outName[] = "/tmp/quarnite_cli_out_XXXXXX";
    char errName[] = "/tmp/quarnite_cli_err_XXXXXX";
    const int outFd = stdoutPath.empty() ? ::mkstemp(outName) : ::open(stdoutPath.c_str(), O_WRONLY);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot make the output files";
        return run;
    }
    std::vector<char*> argv;
    const std::string program = QUARNITE_CLI_PATH;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.crashed = !WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::close(outFd);
    ::close(errFd);
    if (stdoutPath.empty()) {
        run.out = QString::fromUtf8(ReadAll(QString::fromLatin1(outName)));
        ::unlink(outName);
    }
    run.err = QString::fromUtf8(ReadAll(QString::fromLatin1(errName)));
    ::unlink(errName);
    return run;
}
