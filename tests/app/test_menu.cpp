// The menu bar, the recent files, the help and about windows, and what the window
// remembers between runs in its own settings file (never in Quarnite.ini).
#include "window_test_support.h"

#include "app/string_grid.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

namespace {

Tools::ArchivePlan SmallArchive(uint8_t seed) {
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1, seed)};
    plan.textures = {{0x05, 1, Tools::PatternPixels(seed), "Wiese01.bmp", {}}};
    plan.version = 1;
    return plan;
}

} // namespace

class MenuTest : public QObject, WindowFixture {
    Q_OBJECT

    QString WindowIni() const { return Path(QStringLiteral("config/window.ini")); }

    bool StartRemembering() {
        if (!Start()) {
            return false;
        }
        form->setWindowSettingsFile(WindowIni());
        return true;
    }

    template <typename T = QAction> T* Find(const char* name) const {
        T* found = form->findChild<T*>(QLatin1String(name));
        if (found == nullptr) {
            qWarning("no %s", name);
        }
        return found;
    }

  private slots:
    void init() {
        NewProgramFolder();
        CopyResources();
    }
    void cleanup() { Release(); }

    // The menu's entries do what the buttons do.
    void menuEntriesActAsTheirButtons() {
        QVERIFY(Start());
        WriteAll(Path(QStringLiteral("a/Felder.tex")), ToBytes(Tools::BuildArchive(SmallArchive(1)).bytes));
        dialogs.openAnswers = {Path(QStringLiteral("a/Felder.tex"))};
        Find("OpenArchiveAction")->trigger();
        QVERIFY(dialogs.openAnswers.isEmpty());
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), 2);
        QCOMPARE(ui()->StringGrid1->item(0, 1)->text(), QStringLiteral("Wiese01.bmp"));

        form->show();
        QVERIFY(form->isVisible());
        Find("QuitAction")->trigger();
        QVERIFY(!form->isVisible());
    }

    // The last eight archives, the newest first, kept in the window's own file; one that is
    // gone is named and dropped; Quarnite.ini keeps only its folders.
    void recentArchivesAreKeptNewestFirstAndAGoneOneIsDropped() {
        QVERIFY(StartRemembering());
        QStringList opened;
        for (int k = 0; k < 9; ++k) {
            const QString name = QStringLiteral("a%1/Felder.tex").arg(k);
            ChooseArchive(SmallArchive(static_cast<uint8_t>(k)), name);
            opened.prepend(QFileInfo(Path(name)).absoluteFilePath());
        }
        // The same archive again moves to the top instead of standing twice.
        ChooseArchive(SmallArchive(3), QStringLiteral("a3/Felder.tex"));
        opened.removeAll(QFileInfo(Path(QStringLiteral("a3/Felder.tex"))).absoluteFilePath());
        opened.prepend(QFileInfo(Path(QStringLiteral("a3/Felder.tex"))).absoluteFilePath());
        opened = opened.mid(0, 8);
        QCOMPARE(form->RecentFiles(TForm1::RecentKind::Archive), opened);
        QCOMPARE(Find<QMenu>("RecentArchivesMenu")->actions().size(), 8);

        // A new window on the same file offers the same list.
        form.reset();
        QVERIFY(StartRemembering());
        QCOMPARE(form->RecentFiles(TForm1::RecentKind::Archive), opened);

        const QString gone = opened.at(1);
        QVERIFY(QFile::remove(gone));
        QAction* entry = Find<QMenu>("RecentArchivesMenu")->actions().at(1);
        QVERIFY(entry->text().contains(QFileInfo(gone).dir().dirName()));
        dialogs.messages.clear();
        entry->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.front().contains(QFileInfo(gone).dir().dirName()));
        opened.removeAt(1);
        QCOMPARE(form->RecentFiles(TForm1::RecentKind::Archive), opened);

        // A recent archive that is there opens.
        Find<QMenu>("RecentArchivesMenu")->actions().at(2)->trigger();
        QCOMPARE(form->RecentFiles(TForm1::RecentKind::Archive).front(), opened.at(2));

        const QByteArray ini = ReadAll(Path(QStringLiteral("Quarnite.ini")));
        QVERIFY(!ini.isEmpty());
        QVERIFY(!ini.contains("recent"));
        QVERIFY(!ini.contains("geometry"));
    }

    // Size, place and splitter come back in the next run; without a saved state the window
    // opens maximised on a screen too small for its first-start size.
    void windowSizeAndSplitterAreRemembered() {
        QVERIFY(StartRemembering());
        form->RestoreWindowState();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->resize(1000, 640);
        QSplitter* splitter = ui()->MainSplitter;
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        splitter->setSizes({total / 3, total - total / 3});
        const QList<int> sizes = splitter->sizes();
        QVERIFY(form->close());
        QVERIFY(QFileInfo::exists(WindowIni()));

        form.reset();
        QVERIFY(StartRemembering());
        form->RestoreWindowState();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->size(), QSize(1000, 640));
        QCOMPARE(ui()->MainSplitter->sizes(), sizes);
        QVERIFY(!ReadAll(Path(QStringLiteral("Quarnite.ini"))).contains("splitter"));
    }

    // F1 shows the help text installed beside the program; a missing one is named. About
    // names the version, the Qt version and the licence.
    void helpAndAboutShowTheirTexts() {
        QVERIFY(Start());
        QAction* help = Find("HelpAction");
        QCOMPARE(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
        help->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.front().contains(QStringLiteral("quarnite-help.md")));
        QVERIFY(dialogs.shownTitles.isEmpty());

        const QByteArray text = "# Quarnite\n\nThe window shows the archive. Größe.\n";
        WriteAll(Path(QStringLiteral("quarnite-help.md")), text);
        help->trigger();
        QCOMPARE(dialogs.shownTitles, QStringList{QStringLiteral("Quarnite help")});
        QCOMPARE(dialogs.lastShownText, QString::fromUtf8(text));

        Find("AboutAction")->trigger();
        QCOMPARE(dialogs.shownTitles.last(), QStringLiteral("About Quarnite"));
        QVERIFY(dialogs.lastShownText.contains(QStringLiteral(QUARNITE_VERSION)));
        QVERIFY(dialogs.lastShownText.contains(QString::fromLatin1(qVersion())));
        QVERIFY(dialogs.lastShownText.contains(QStringLiteral("Licence")));
    }
};

QTEST_MAIN(MenuTest)
#include "test_menu.moc"
