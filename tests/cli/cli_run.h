#pragma once
// Runs the built quarnite-cli and collects what it printed and returned.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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
