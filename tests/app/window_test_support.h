#pragma once
// Small file and memo helpers shared by the window tests.
#include "scripted_dialogs.h"

#include "app/tform1.h"
#include "tools/game_file_writer.h"
#include "ui_tform1.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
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
// A fresh program folder for one window, removed again afterwards. QTemporaryDir's name
// ends in random letters, and letters differ in width: a path the window shows would be
// wider in one run than in the next, and a check that it fits would pass or fail by
// chance. This name has the same form (the program's name, a dash, six characters) but
// its six characters are digits, of one width in the window's fonts: the process number
// and a count, so that windows of one run, and runs side by side, get folders of their own.
class ProgramFolder {
  public:
    ProgramFolder() {
        static int count = 0;
        const qint64 number = QCoreApplication::applicationPid() % 10000 * 100 + count++ % 100;
        path_ = QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QLatin1Char('-') +
                QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
        QDir(path_).removeRecursively();
        valid_ = QDir().mkpath(path_);
    }
    ~ProgramFolder() { QDir(path_).removeRecursively(); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    bool isValid() const { return valid_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

  private:
    QString path_;
    bool valid_ = false;
};

struct WindowFixture {
    std::unique_ptr<ProgramFolder> dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    // A fresh program folder and dialogs; no window yet.
    void NewProgramFolder() {
        form.reset();
        dir = std::make_unique<ProgramFolder>();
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
