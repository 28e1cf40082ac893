// Window tests: each builds TForm1 in its own temporary program folder, drives it by
// object name and reads what it shows. Dialogs are scripted, so nothing blocks.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "app/widgets/colour_preview.h"
#include "app/widgets/colour_swatch_grid.h"
#include "app/widgets/path_panel.h"
#include "ui_tform1.h"

#include "tools/game_file_writer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. That call stands in an
// #if of its own, because a preprocessor without __has_feature could not parse it even behind a
// defined() test on the same line.
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif
#else
constexpr bool SanitizedBuild = false;
#endif

namespace {

// An archive with `palettes` palettes (IDs 1..n) and textures of the given IDs, each
// drawn with palette 1 + index.
Tools::ArchivePlan Archive(int palettes, std::vector<uint16_t> textureIds) {
    // Archive(35, {0x05, 0x12C}) gives palettes 1 to 35, texture 5 drawn with palette 1 and named
    // "Tex5", and texture 300 drawn with palette 2 and named "Tex300". The names carry the decimal
    // ID, while the window's table shows it in hex.
    Tools::ArchivePlan plan;
    for (int i = 1; i <= palettes; ++i) {
        // The seed equals the ID, so a test can work out the colours of a palette from its number
        // alone. As a uint8_t it would repeat from ID 256 on.
        plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(i), static_cast<uint8_t>(i)));
    }
    uint16_t palette = 1;
    for (uint16_t id : textureIds) {
        // The pattern's seed is the low byte of the ID: texture 0x12C is drawn from seed 0x2C.
        plan.textures.push_back(
            {id, palette, Tools::PatternPixels(static_cast<uint8_t>(id)), "Tex" + std::to_string(id), {}});
        ++palette;
    }
    plan.version = 1;
    // The maker belongs to the last texture, so a test looks for "Maker" in the last row of the
    // table. The test for an empty list keeps back() from being called on an empty vector, which
    // is undefined.
    plan.userTextures = {{textureIds.empty() ? 0u : textureIds.back(), "Maker"}};
    return plan;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. QObject has to stay the first base class, or moc cannot handle the class.
// The fixture brings the form, the scripted dialogs and the temporary folder that the tests share
// by name.
class WindowTest : public QObject, WindowFixture {
    Q_OBJECT

    void LoadArchive(const Tools::ArchivePlan& plan) {
        // The archive lies in a subfolder, so a test can tell the folder of the chosen archive
        // from the program folder the window starts with.
        ChooseArchive(plan, QStringLiteral("arch/Felder.tex"));
    }

  private slots:
    // Runs before each test and again before each data row, so no settings or text file is carried
    // from one to the next.
    void init() { NewProgramFolder(); }
    // Qt Test calls this after a failed check too, so an early return out of a test still releases
    // what it set up.
    void cleanup() { Release(); }

    void firstStartWritesDefaultSettingsAndReportsMissingIslands() {
        CopyResources();
        QVERIFY(Start());
        // The trailing slash matters: the Felder line is this text as it stands, and the other
        // three paths are made by adding a name to it.
        const QString programDir = dir->path() + QLatin1Char('/');
        // One arg() call replaces all four %1. For a program folder /tmp/x/ the file must hold
        // Felder=/tmp/x/ and Islands=/tmp/x/Islands, with CR LF after every line, since the
        // comparison is byte for byte.
        const QByteArray expected =
            QStringLiteral("[PGM-INFO]\r\nAuthor=Quarnite developers\r\nDate=October 2020\r\n"
                           "Version=1\r\n[PGM-PATHS]\r\nFelder=%1\r\nIslands=%1Islands\r\n"
                           "Palettes=%1GFXPalettes\r\nTextures=%1GFXImages\r\n")
                .arg(programDir)
                .toUtf8();
        QCOMPARE(ReadAll(Path("Quarnite.ini")), expected);
        QCOMPARE(ui()->FelderPathPanel->text(), programDir);
        QCOMPARE(ui()->TexturePathPanel->text(), programDir + "GFXImages");
        // The islands folder is already missing at this point, but its message waits until the
        // window is shown.
        QVERIFY(dialogs.messages.isEmpty());

        // Said once the window is on the screen, with the folder that holds no island.
        form->show();
        // The message comes out of the event loop some time after show(), so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(dialogs.messages, QStringList{form->MainString(203) + " (" + programDir + "Islands)"});
        QVERIFY(!form->MainString(203).isEmpty());
        // The saved folder stays in the panel, so no later write of the settings loses it.
        QCOMPARE(ui()->InselPathPanel->text(), programDir + "Islands");
        QVERIFY(ui()->InselMemo->toPlainText().isEmpty());

        // Captions, headers and tab texts come from the text file.
        QCOMPARE(form->windowTitle(), form->MainString(1));
        QCOMPARE(ui()->FelderPathButton->text(), form->MainString(13));
        QCOMPARE(ui()->FelderPathButton->toolTip(), form->MainString(14));
        // Row 0 in StringGrid's counting is the header, and data starts at row 1.
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 0, 6), form->MainString(37));
        QCOMPARE(ui()->PageControl1->tabText(ui()->PageControl1->indexOf(ui()->FelderSheet)),
                 form->MainString(131));
        QCOMPARE(StringGrid::Cell(ui()->StadtListenGrid, 0, 4), form->MainString(TextLine::CityData));
        // The count includes the header: 2 means the header and one row below it, 1 means the
        // header alone.
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), 2);
        QCOMPARE(StringGrid::RowCount(ui()->InselTexGrid), 1);
        QCOMPARE(StringGrid::RowCount(ui()->GelaendeGrid), 2);
        QVERIFY(form->noArchiveLoaded());
        QCOMPARE(form->islandMapSide(), 400);
    }

    // Each row says which text files are present. With both missing, just the first message is
    // expected, so TMainStrings.txt is looked for first and the start ends there.
    void missingTextFileEndsStartUp_data() {
        QTest::addColumn<bool>("mainStrings");
        QTest::addColumn<bool>("buildings");
        QTest::addColumn<QString>("message");
        QTest::newRow("no TMainStrings") << false << true << "File TMainStrings.txt not found";
        QTest::newRow("no Buildings") << true << false << "File Buildings.txt not found";
        QTest::newRow("neither") << false << false << "File TMainStrings.txt not found";
    }
    void missingTextFileEndsStartUp() {
        QFETCH(bool, mainStrings);
        QFETCH(bool, buildings);
        QFETCH(QString, message);
        CopyResources();
        if (!mainStrings) {
            QFile::remove(Path("TMainStrings.txt"));
        }
        if (!buildings) {
            QFile::remove(Path("Buildings.txt"));
        }
        QVERIFY(!Start());
        QCOMPARE(dialogs.messages, QStringList{message});
        // A start that fails on a text file must leave no settings file behind, so the defaults
        // may be written only after both files have been read.
        QVERIFY(!QFile::exists(Path("Quarnite.ini")));
    }

    void shortTextFileIsReportedAndPadded() {
        CopyResources();
        WriteAll(Path("TMainStrings.txt"), "unused\nMy caption\n");
        QVERIFY(Start());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].contains(QStringLiteral("2 lines")));
        QVERIFY(dialogs.messages[0].contains(QStringLiteral("416")));
        QCOMPARE(form->windowTitle(), QStringLiteral("My caption"));
        // The missing lines are filled up with empty ones to 416, so code that asks for a high
        // line number, such as 13 for the button below, gets an empty text.
        QCOMPARE(form->mainStrings().size(), 416);
        QVERIFY(ui()->FelderPathButton->text().isEmpty());
    }

    void unreadableTextFileEndsStartUp_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Two files in three states make six rows. The reason is the text expected after the path
        // and a colon.
        for (const char* file : {"TMainStrings.txt", "Buildings.txt"}) {
            QTest::newRow(qPrintable(QString("%1 is a folder").arg(file))) << file << "folder"
                                                                           << "is a folder, not a file";
            QTest::newRow(qPrintable(QString("%1 is a FIFO").arg(file))) << file << "fifo"
                                                                         << "not a regular file";
            QTest::newRow(qPrintable(QString("%1 is unreadable").arg(file))) << file << "unreadable"
                                                                             << "Permission denied";
        }
    }
    void unreadableTextFileEndsStartUp() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        CopyResources();
        const QString path = Path(file);
        if (kind == "folder") {
            QFile::remove(path);
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "fifo") {
            // The name must be free before mkfifo, which fails on an existing one. An ordinary
            // open of a FIFO for reading waits for a writer, so a start that did not look at the
            // file type first would hang here.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // Permission bits do not stop root from reading, so the start would succeed and the
            // test would fail for no fault of the program.
            if (::geteuid() == 0) {
                QSKIP("root reads files without read permission");
            }
            // Setting only the owner's write bit takes away the read permission of everyone, the
            // owner included.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        QVERIFY(!Start());
        QCOMPARE(dialogs.messages, QStringList{path + ": " + reason});
        QVERIFY(!QFile::exists(Path("Quarnite.ini")));
    }

    void emptyTextFileHasNoLinesAndMessagesStillSaySomething() {
        CopyResources();
        // An empty file counts as 0 lines, not as one empty line. The start still goes on, with a
        // single message about the short file.
        WriteAll(Path("TMainStrings.txt"), QByteArray());
        QVERIFY(Start());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(QStringLiteral("has 0 lines")),
                 qPrintable(dialogs.messages[0]));
        QVERIFY(ui()->FelderPathButton->text().isEmpty());
        // The default island folder does not exist: the message is the program's own text.
        dialogs.messages.clear();
        form->show();
        // The expected text is read from the resources folder, because the copy in the program
        // folder is the empty one. It shows that a message whose line is missing falls back to a
        // text of the program.
        QFile own(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.txt"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        // value() gives an empty array when the file has fewer lines, which the next check
        // catches, and trimmed() takes off a carriage return left by the split.
        const QString line203 = QString::fromUtf8(own.readAll().split('\n').value(203)).trimmed();
        QVERIFY(!line203.isEmpty());
        QTRY_COMPARE(dialogs.messages, QStringList{line203 + " (" + Path("Islands") + ")"});
    }

    void textLinesEndWithCrLfLfOrCr() {
        CopyResources();
        WriteAll(Path("TMainStrings.txt"),
                 QByteArray("x\rMy caption\rTab\r\nMore\n").append(QByteArray(420, '\r')));
        QVERIFY(Start());
        QCOMPARE(form->windowTitle(), QStringLiteral("My caption"));
        QCOMPARE(form->MainString(2), QStringLiteral("Tab"));
        QCOMPARE(form->MainString(3), QStringLiteral("More"));
        // Four lines with text and 420 empty ones. The last CR ends a line and does not start
        // another, and a file longer than 416 lines is not cut.
        QCOMPARE(form->mainStrings().size(), 4 + 420);
    }

    void textLinesInEitherEncodingGiveTheSameText() {
        CopyResources();
        // Line 1 in Windows-1252, line 2 in UTF-8: both read as "Prärie".
        WriteAll(Path("TMainStrings.txt"),
                 QByteArray("x\nPr\xE4rie\r\nPr\xC3\xA4rie\n").append(QByteArray(420, '\n')));
        QVERIFY(Start());
        QCOMPARE(form->MainString(1), QStringLiteral("Pr\u00E4rie"));
        QCOMPARE(form->MainString(2), QStringLiteral("Pr\u00E4rie"));
    }

    // A settings file of 100 MB (one endless line, the paths after it) is read a line at a
    // time: the window shows within a second, the paths after the long line in its panels,
    // and the process stays under 100 MB. The start runs in a child, this same test
    // program, so its peak memory can be measured on its own.
    void hugeSettingsFileStartsQuicklyInLittleMemory() {
        // The variable tells the child from the parent. When it is set, this run is the child and
        // measures the start in the parent's folder. Its own init() made another folder, which is
        // not used, and so the window is built directly instead of through Start().
        const QByteArray childFolder = qgetenv("QUARNITE_HUGE_SETTINGS_FOLDER");
        if (!childFolder.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            TForm1 window(dialogs, QString::fromLocal8Bit(childFolder));
            QVERIFY(window.FormCreate());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const qint64 elapsed = clock.elapsed();
            // AddressSanitizer's shadow memory and checks make both bounds meaningless in the
            // sanitized build; there the test checks only what the window reads.
            QVERIFY2(SanitizedBuild || elapsed < 1000,
                     qPrintable(QStringLiteral("%1 ms to the first frame").arg(elapsed)));
            QCOMPARE(window.form()->TexturePathPanel->text(), QStringLiteral("/after/the/long/line"));
            // The value of the 100 MB line is dropped as a whole, not cut to a prefix, and the
            // lines after it are still read.
            QVERIFY(window.form()->FelderPathPanel->text().isEmpty());
            // Without this return the child would go on to write a settings file and start a child
            // of its own.
            return;
        }
        CopyResources();
        {
            // The inner block closes the file, and so writes out its buffer, before the child
            // opens it.
            QFile settings(Path("Quarnite.ini"));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("[PGM-PATHS]\r\nFelder=");
            // One hundred blocks of 1 MiB make the Felder value 104,857,600 bytes long. Writing it
            // in blocks keeps this process from holding the whole value too.
            const QByteArray block(1 << 20, 'x');
            for (int k = 0; k < 100; ++k) {
                QCOMPARE(settings.write(block), block.size());
            }
            settings.write("\r\nTextures=/after/the/long/line\r\n");
        }
        QProcess child;
        // Starting from the full environment keeps the settings the child needs to open a window,
        // such as the display and the Qt platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUARNITE_HUGE_SETTINGS_FOLDER", dir->path());
        child.setProcessEnvironment(environment);
        // The function name as argument makes Qt Test run this one test in the child and not the
        // whole class.
        child.start(QCoreApplication::applicationFilePath(), {"hugeSettingsFileStartsQuicklyInLittleMemory"});
        QVERIFY(child.waitForFinished(60000));
        // A failed check in the child makes its exit code non-zero. Its output is then shown as
        // the reason, since the parent cannot see which check it was.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardOutput().constData());
        // The largest peak of the children waited for; this test program starts no other.
        struct rusage usage {};
        // RUSAGE_CHILDREN covers only children that have ended and been waited for, so the call
        // has to come after waitForFinished().
        QCOMPARE(::getrusage(RUSAGE_CHILDREN, &usage), 0);
        // Linux gives ru_maxrss in KiB, so the bound is 100 MiB. The settings value alone is that
        // large, and a start that read it into memory could not stay below.
        QVERIFY2(SanitizedBuild || usage.ru_maxrss < 100 * 1024,
                 qPrintable(QStringLiteral("%1 KiB").arg(usage.ru_maxrss)));
    }

    void pathsAreShownElidedWithTheWholePathAsTooltip() {
        CopyResources();
        const QString longFolder = Path(QString(300, QLatin1Char('d')) + "/end");
        // A settings line no path can reach is ignored like a missing one.
        WriteAll(Path("Quarnite.ini"), "[PGM-PATHS]\r\nFelder=" + longFolder.toUtf8() +
                                           "\r\nIslands=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n");
        QVERIFY(Start());
        // The fixed size gives the panel a width that 300 letters cannot fit, whatever size the
        // window would choose for itself.
        form->resize(1340, 720);
        form->show();
        auto* panel = qobject_cast<PathPanel*>(ui()->FelderPathPanel);
        QVERIFY(panel != nullptr);
        // text() keeps the whole path and shownText() gives what is drawn, so code that reads the
        // path back from the panel does not get the elided form.
        QCOMPARE(panel->text(), longFolder);
        QVERIFY(ui()->InselPathPanel->text().isEmpty());
        const QString shown = panel->shownText();
        // The ellipsis must stand before the end of the path, because the last folder is the part
        // that tells long paths apart.
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith("/end") && shown.size() < longFolder.size(),
                 qPrintable(shown));
        // A label that asked for the full width of its text would push the window wider than the
        // size set above.
        QVERIFY(panel->width() <= form->width());
        const QPoint inside(3, 3);
        // Sending the help event directly stands in for resting the mouse on the panel. The event
        // is handled before sendEvent() returns, so the tooltip can be read at once.
        QHelpEvent help(QEvent::ToolTip, inside, panel->mapToGlobal(inside));
        QApplication::sendEvent(panel, &help);
        QCOMPARE(QToolTip::text(), longFolder);
    }

    // A two-line path panel breaks a long path after a separator instead of eliding it, and
    // elides only what two lines cannot hold.
    void twoLinePathPanelsBreakAtASeparator() {
        PathPanel panel;
        panel.setLines(2);
        const QString path = QStringLiteral("/home/someone/games/islands/south/Suedinsel.scp");
        panel.setText(path);
        const QFontMetrics metrics = panel.fontMetrics();
        // The frame is what the width has beyond the contents. The height check below uses the
        // same number, which holds as long as the frame is equally wide on all sides.
        const int frame = panel.width() - panel.contentsRect().width();
        // The width fits the path up to "islands/" with 4 pixels to spare, too little for "south/"
        // as well. The break therefore has to come after "islands/", the last separator that fits.
        panel.resize(metrics.horizontalAdvance(QStringLiteral("/home/someone/games/islands/")) + frame + 4,
                     panel.sizeHint().height());
        QCOMPARE(panel.shownText(), QStringLiteral("/home/someone/games/islands/\nsouth/Suedinsel.scp"));
        QCOMPARE(panel.sizeHint().height() - frame, 2 * metrics.height());

        // Wide enough: one line, as a one-line panel shows it.
        panel.resize(metrics.horizontalAdvance(path) + frame + 4, panel.height());
        QCOMPARE(panel.shownText(), path);

        // A last folder longer than the line: the second line is elided, the first stays whole.
        const QString deep = QStringLiteral("/home/") + QString(200, QLatin1Char('d')) + QStringLiteral("/x.scp");
        panel.setText(deep);
        const QString shown = panel.shownText();
        QVERIFY2(shown.startsWith(QStringLiteral("/home/\n")) && shown.contains(QChar(0x2026)) &&
                     shown.endsWith(QStringLiteral("x.scp")),
                 qPrintable(shown));
    }

    void choosingAnIslandFolderListsAndRemembersIt() {
        CopyResources();
        const QString islands = Path("game/islands");
        // The files are created south before north, so the expected list also shows that the
        // result is sorted. The .txt file must be left out.
        WriteAll(islands + "/south/b.scp", "x");
        WriteAll(islands + "/north/deep/a.scp", "x");
        WriteAll(islands + "/north/readme.txt", "x");
        QVERIFY(Start());
        form->show();
        // The message about the missing default folder comes once the window is shown. Waiting for
        // it before clearing the list lets the later check speak for the click alone.
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();
        dialogs.folderAnswers = {islands};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        const QStringList expected = {islands + "/north/deep/a.scp", islands + "/south/b.scp"};
        QCOMPARE(MemoLines(ui()->InselMemo), expected);
        QCOMPARE(ui()->InselPathPanel->text(), islands);
        QVERIFY(ReadAll(Path("Quarnite.ini")).contains(("Islands=" + islands + "\r\n").toUtf8()));
        QVERIFY(dialogs.messages.isEmpty());

        // A restart lists the folder again.
        form.reset();
        QVERIFY(Start());
        form->show();
        QCOMPARE(MemoLines(ui()->InselMemo), expected);

        // Settings are found through the program folder, whatever the current folder.
        QDir::setCurrent(QDir::tempPath());
        form.reset();
        QVERIFY(Start());
        QCOMPARE(ui()->InselPathPanel->text(), islands);
    }

    // A name the folder search cannot use is named in a message, never left out silently.
    void islandNamesThatCannotBeListedAreNamed() {
        CopyResources();
        const QString islands = Path("isl");
        WriteAll(islands + "/a.scp", "x");
        // The name ends in .scp, so the search matches it, but a FIFO is no regular file and
        // reading it could block.
        QCOMPARE(::mkfifo(QFile::encodeName(islands + "/pipe.scp").constData(), 0600), 0);
        QVERIFY(Start());
        dialogs.folderAnswers = {islands};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        QCOMPARE(MemoLines(ui()->InselMemo), QStringList{islands + "/a.scp"});
        // The number in brackets matches the one name left out. The window is not shown in this
        // test, so the start's message about the missing default folder does not mix in.
        QCOMPARE(dialogs.messages, QStringList{"Not listed from " + islands + " (1):\n" + islands +
                                               "/pipe.scp: not a regular file"});
    }

    void cancelledChoicesChangeNothing() {
        CopyResources();
        QVERIFY(Start());
        const QByteArray settings = ReadAll(Path("Quarnite.ini"));
        // Before any archive the status line names the first step, and keeps saying so.
        const QString status = ui()->StatusPanel->text();
        QVERIFY(status.contains(ui()->FelderPathButton->text()));
        // No answers are queued for either dialog, which stands for the user cancelling both.
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QCOMPARE(ReadAll(Path("Quarnite.ini")), settings);
        QCOMPARE(ui()->StatusPanel->text(), status);
        QVERIFY(ui()->AnzPalettenPanel->text().isEmpty());
        QVERIFY(form->noArchiveLoaded());
        QCOMPARE(form->workDir(), dir->path() + "/");
    }

    void unwritableSettingsAreReportedAndWorkGoesOn() {
        CopyResources();
        QVERIFY(Start());
        // A folder in the settings file's place cannot be replaced by a file.
        QFile::remove(Path("Quarnite.ini"));
        // The folder holds another one, so it can be neither overwritten as a file nor removed as
        // an empty folder.
        QDir().mkpath(Path("Quarnite.ini/blocked"));
        const QString islands = Path("isl");
        WriteAll(islands + "/a.scp", "x");
        dialogs.folderAnswers = {islands};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].startsWith(Path("Quarnite.ini")));
        // The failed write is reported once, and the list is filled all the same: saving the
        // settings is no condition for using the chosen folder.
        QCOMPARE(MemoLines(ui()->InselMemo), QStringList{islands + "/a.scp"});
    }

    void choosingAnArchiveFillsTableAndSystemPalettes() {
        CopyResources();
        QVERIFY(Start());
        LoadArchive(Archive(35, {0x05, 0x12C}));
        QVERIFY(!form->noArchiveLoaded());
        QCOMPARE(dialogs.lastOpenFilter, form->MainString(TextLine::FilterArchives));
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), 3);
        // The ID column is hex with at least two digits, 5 as "05" and 300 as "12C", while the
        // panel for the highest ID below shows 300 in decimal.
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 1, 0), QStringLiteral("05"));
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 0), QStringLiteral("12C"));
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 1), QStringLiteral("Tex300"));
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 6), QStringLiteral("Maker"));
        QCOMPARE(ui()->AnzTexturesPanel->text(), QStringLiteral("2"));
        QCOMPARE(ui()->HighTexPanel->text(), QStringLiteral("300"));
        QCOMPARE(ui()->AnzPalettenPanel->text(), QStringLiteral("35"));
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("1"));
        QCOMPARE(ui()->StatusPanel->text(), form->MainString(26));
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->FelderSheet);
        const QString folder = Path("arch") + "/";
        QCOMPARE(ui()->FelderPathPanel->text(), folder);
        QCOMPARE(form->workDir(), folder);
        QVERIFY(ReadAll(Path("Quarnite.ini")).contains(("Felder=" + folder + "\r\n").toUtf8()));

        for (int n = 2; n <= 71; ++n) {
            auto* grid = form->findChild<ColourSwatchGrid*>(QStringLiteral("mbColorPalette%1").arg(n));
            QVERIFY(grid != nullptr);
            const QList<QColor> colours = grid->colours();
            // A grid without a palette may have no colours or invalid ones, and both count as not
            // filled.
            const bool filled = !colours.isEmpty() && colours.first().isValid();
            // Palette n - 1 goes to grid n, so 35 palettes fill grids 2 to 36 and leave 37 to 71
            // empty.
            QCOMPARE(filled, n <= 36);
        }
        // Palette 3 (GradientPalette seed 3) in grid 4: entry 0 is red 3, green 252.
        auto* grid4 = form->findChild<ColourSwatchGrid*>(QStringLiteral("mbColorPalette4"));
        // Grid 4 holds palette 3, whose seed is 3: red 3, green 255 - 3 = 252 and blue 3 * 7 = 21.
        QCOMPARE(grid4->colours().at(0), QColor(3, 252, (3 * 7) & 255));
        // The walk ran to the end of the list.
        QVERIFY(form->state().CurColorPtr == nullptr);

        // A cancelled choice afterwards refreshes from memory and keeps the archive.
        dialogs.openAnswers = {QString()};
        // The status text is wiped first, so finding it again afterwards proves that the cancelled
        // choice refreshed the window and did not just leave it alone.
        ui()->StatusPanel->clear();
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QCOMPARE(ui()->StatusPanel->text(), form->MainString(26));
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), 3);
    }

    void longNamesAreShownCutWithTheirLengthAsTooltip() {
        CopyResources();
        QVERIFY(Start());
        Tools::ArchivePlan plan = Archive(1, {0x05, 0x06});
        plan.textures[0].name = std::string(1500, 'x');
        LoadArchive(plan);
        // The table widget counts its rows without the header, so item(0, 1) is the cell that
        // StringGrid::Cell calls row 1, and item(1, 1) below is its row 2.
        QTableWidgetItem* cut = ui()->StringGrid1->item(0, 1);
        // A name of 1500 letters is cut to 1000 plus the ellipsis. The second texture's short name
        // stays whole and gets no tooltip.
        QCOMPARE(cut->text(), QString(1000, QLatin1Char('x')) + QChar(0x2026));
        QVERIFY2(cut->toolTip().contains(QStringLiteral("1500")), qPrintable(cut->toolTip()));
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 1), QStringLiteral("Tex6"));
        QVERIFY(ui()->StringGrid1->item(1, 1)->toolTip().isEmpty());
    }

    void archiveThatIsNoRegularFileIsRefused() {
        CopyResources();
        QVERIFY(Start());
        const QString fifo = Path("pipe.tex");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Both files would defeat a plain read: the FIFO waits for a writer, and /dev/zero has no
        // end. The type must be checked before any content is read.
        for (const QString& file : {fifo, QStringLiteral("/dev/zero")}) {
            dialogs.messages.clear();
            dialogs.openAnswers = {file};
            QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
            QCOMPARE(dialogs.messages, QStringList{file + ": not a regular file"});
            QVERIFY(form->noArchiveLoaded());
        }
    }

    void unreadableArchiveIsReportedAndTheShownOneStays() {
        CopyResources();
        QVERIFY(Start());
        // A folder with the ending of an archive can be named in the dialog but not read as a
        // file.
        QDir().mkpath(Path("folder.tex"));
        dialogs.openAnswers = {Path("folder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].startsWith(Path("folder.tex") + ": "));
        QVERIFY(form->noArchiveLoaded());

        LoadArchive(Archive(3, {0x05}));
        dialogs.messages.clear();
        dialogs.openAnswers = {Path("folder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        // The failed choice must not empty what was loaded before: the table and the texture list
        // still hold texture 5.
        QVERIFY(!form->noArchiveLoaded());
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 1, 0), QStringLiteral("05"));
        QCOMPARE(form->state().TextureList.size(), std::size_t{1});
    }

    void climateListFollowsTheKeys() {
        CopyResources();
        QVERIFY(Start());
        QListWidget* list = ui()->NewTypeListBox;
        // Row 1 is set first so that the key has a known row to move from. Down goes to row 2, and
        // the climate takes the number of the row.
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(form->state().IslandClimate, 2);
    }

    void climateListSetsTheClimate() {
        CopyResources();
        QVERIFY(Start());
        QListWidget* list = ui()->NewTypeListBox;
        // An item view takes its mouse events on the viewport, and visualItemRect() gives its
        // rectangle in the viewport's coordinates, so the click has to be sent there and not to
        // the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
        QCOMPARE(form->state().IslandClimate, 4);
    }
};

// The main function made here creates the QApplication and reads the test names from the command
// line, which is how the child of the huge settings test runs just one function.
QTEST_MAIN(WindowTest)
#include "test_window.moc"
