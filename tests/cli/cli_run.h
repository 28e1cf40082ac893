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
#include <utility>
#include <vector>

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

// Line `line` of the TMainStrings.txt beside the built program.
inline QString MainString(int line) {
    QFile strings(QFileInfo(QStringLiteral(QUARNITE_CLI_PATH)).dir().filePath("TMainStrings.txt"));
    EXPECT_TRUE(strings.open(QIODevice::ReadOnly));
    return QString::fromUtf8(strings.readAll()).split('\n').value(line).remove('\r');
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
