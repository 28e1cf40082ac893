#pragma once
// Small file and memo helpers shared by the window tests.
#include "scripted_dialogs.h"

#include "app/tform1.h"
#include "tools/game_file_writer.h"
#include "ui_tform1.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray ToBytes(const Tools::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The memo's lines without empty ones.
inline QStringList MemoLines(const QPlainTextEdit* memo) {
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

// What every window test holds: its own program folder, scripted dialogs and the window.
struct WindowFixture {
    std::unique_ptr<QTemporaryDir> dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    // A fresh program folder and dialogs; no window yet.
    void NewProgramFolder() {
        form.reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        dialogs = ScriptedDialogs();
    }
    void Release() {
        form.reset();
        dir.reset();
    }

    QString Path(const QString& name) const { return dir->filePath(name); }
    Ui::TForm1* ui() const { return form->form(); }

    // Puts the two text files the window needs into the program folder.
    void CopyResources() {
        for (const char* name : {"TMainStrings.txt", "Buildings.txt"}) {
            QVERIFY(QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/") + QLatin1String(name),
                                Path(QLatin1String(name))));
        }
    }

    // Builds the window; returns FormCreate's answer.
    bool Start() {
        form = std::make_unique<TForm1>(dialogs, dir->path());
        return form->FormCreate();
    }

    // Writes an archive and chooses it through the archive button.
    void ChooseArchive(const Tools::ArchivePlan& plan, const QString& name) {
        WriteAll(Path(name), ToBytes(Tools::BuildArchive(plan).bytes));
        dialogs.openAnswers = {Path(name)};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
    }
};
