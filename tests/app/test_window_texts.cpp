// What a user reads in the window: every caption says something, none is an object name
// or a function name of the program, and the language follows the user's locale.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/message_text_line.h"
#include "app/string_grid.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include "tools/demo_workspace.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <optional>

namespace {

// The names of the program's functions: every identifier followed by "(" in the headers
// of the window and of the libraries that report progress.
QSet<QString> FunctionNames() {
    // Collects the names a caption must not show. The headers are read as plain text, so a name in
    // a comment or a macro counts too if a bracket follows it.
    QSet<QString> names;
    // The headers are found beside the resources folder, so the source tree must be in place when
    // the test runs. A folder that is missing adds nothing and raises no error here.
    const QString source = QStringLiteral(QUARNITE_RESOURCES_DIR "/..");
    static const QRegularExpression call(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\("));
    for (const char* folder : {"app", "islandviews", "inselstuff", "texarchive", "texglobals", "imaging"}) {
        for (QDirIterator it(source + "/" + folder, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString text = QString::fromUtf8(ReadAll(it.next()));
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                // Short or common words ("if", "Name") are no giveaway.
                if (name.size() > 6 && name.front().isUpper()) {
                    names.insert(name);
                }
            }
        }
    }
    return names;
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    // The name is kept as a pointer and not copied, so it must outlive the object. The string
    // literals used in this file do.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        // A variable that was set but empty must be told from one that was not set, because the
        // destructor puts the first back and removes the second.
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qgetenv(name);
        }
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_) {
            qputenv(name_, *old_);
        } else {
            qunsetenv(name_);
        }
    }

  private:
    const char* name_;
    // Empty when the variable was not set before.
    std::optional<QByteArray> old_;
};

} // namespace

// Each test gets a fresh program folder, which decides whether a German text file is there. The
// locale variables belong to the whole process, so a test changes them through ScopedEnv before
// Start() and they are put back when it ends.
class WindowTextsTest : public QObject, WindowFixture {
    Q_OBJECT

  private slots:
    void init() { NewProgramFolder(); }
    void cleanup() { Release(); }

    void noCaptionIsEmptyOrAnInternalName_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void noCaptionIsEmptyOrAnInternalName() {
        QFETCH(bool, german);
        // The demo files bring the archive and the island opened below. They also bring an Islands
        // folder, so showing the window causes no message about a missing one.
        Tools::WriteDemoWorkspace(dir->path().toStdString());
        CopyResources();
        // Declared outside the if so that the locale lasts to the end of the test, and optional so
        // that the English row leaves it alone.
        std::optional<ScopedEnv> locale;
        if (german) {
            // QFile::copy does not overwrite, so this check also fails if CopyResources() has
            // already brought the German file. The English row relies on its absence, whatever
            // locale the machine has.
            QVERIFY(QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.de.txt"),
                                Path("TMainStrings.de.txt")));
            // emplace() builds the object in place. Assigning a temporary would run its destructor
            // at once and undo the setting.
            locale.emplace("LC_ALL", "de_DE.UTF-8");
        }
        QVERIFY(Start());
        QCOMPARE(form->textsAreGerman(), german);
        form->resize(1280, 720);
        form->show();
        // The archive and the island are given together, so that their tables, memos and labels
        // hold text by the time the captions are read.
        form->OpenGivenFiles({Path("Felder.tex"), Path("Islands/Sued/Suedinsel.scp")});
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        // A statistics run and a city click fill the other grids and memos.
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);

        QSet<QString> internal = FunctionNames();
        // If the header folders were not found, the set would lack the function names and the
        // search below would pass without looking for them.
        QVERIFY2(internal.contains(QStringLiteral("ProcessBodenTiles")), "the library headers were read");
        for (const QObject* object : form->findChildren<QObject*>()) {
            if (!object->objectName().isEmpty() && !object->objectName().startsWith(QLatin1String("qt_"))) {
                internal.insert(object->objectName());
            }
        }
        QStringList found;
        // Only a text that equals a name as a whole is reported, apart from spaces around it. A
        // sentence that merely contains such a word passes.
        const auto check = [&](const QObject* where, const QString& text) {
            const QString trimmed = text.trimmed();
            if (internal.contains(trimmed)) {
                found.append(where->objectName() + ": " + trimmed);
            }
        };
        QStringList empty;
        for (const QWidget* widget : form->findChildren<QWidget*>()) {
            // Qt's own parts (a table's corner button, a spin box's line edit) have no name.
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) {
                continue;
            }
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                check(widget, button->text());
                // A button says what it does, unless its picture does (a tab bar's scroll arrows
                // draw theirs).
                const bool arrow = qobject_cast<const QTabBar*>(widget->parentWidget()) != nullptr;
                if (button->text().trimmed().isEmpty() && button->icon().isNull() && !arrow) {
                    empty.append(widget->objectName());
                }
            } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                // An empty label is not reported, unlike an empty button or group title: some
                // labels show values and have nothing to say until there is one.
                check(widget, label->text());
            } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
                check(widget, group->title());
                if (group->title().trimmed().isEmpty()) {
                    empty.append(widget->objectName());
                }
            } else if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    // A tab has no object name of its own, so the page behind it is named in the
                    // report.
                    check(tabs->widget(i), tabs->tabText(i));
                    if (tabs->tabText(i).trimmed().isEmpty()) {
                        empty.append(tabs->widget(i)->objectName());
                    }
                }
            } else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
                for (const QString& line : memo->toPlainText().split('\n')) {
                    check(widget, line);
                }
            } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
                for (int i = 0; i < list->count(); ++i) {
                    check(widget, list->item(i)->text());
                }
            } else if (const auto* grid = qobject_cast<const QTableWidget*>(widget)) {
                // The rows start at 0, so the header cells are compared with the names as well.
                for (int r = 0; r < StringGrid::RowCount(grid); ++r) {
                    for (int c = 0; c < grid->columnCount(); ++c) {
                        check(widget, StringGrid::Cell(grid, r, c));
                    }
                }
                for (int c = 0; c < grid->columnCount(); ++c) {
                    // Only the header must have text in every column. A data cell may be blank.
                    if (StringGrid::Cell(grid, 0, c).trimmed().isEmpty()) {
                        empty.append(widget->objectName() + " column " + QString::number(c));
                    }
                }
            }
            if (!widget->toolTip().isEmpty()) {
                check(widget, widget->toolTip());
            }
        }
        // findChildren() does not return the form itself, so its title is checked separately.
        check(form.get(), form->windowTitle());
        QVERIFY2(!form->windowTitle().isEmpty(), "the window has a title");
        // The finds are gathered and shown together, so one run names every bad caption and not
        // just the first.
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join('\n')));
        // The progress lines of opening the island are there, in words.
        QVERIFY(MemoLines(ui()->NewWriteMemo).size() > 5);
    }

    void aGermanLocaleReadsTheGermanTextsWhenTheyAreThere() {
        CopyResources();
        QVERIFY(QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.de.txt"),
                            Path("TMainStrings.de.txt")));
        const QString german = QString::fromUtf8(ReadAll(Path("TMainStrings.de.txt")));
        // The split makes the index in this list equal to the line number that MainString() takes:
        // 1 for the window title, 203 for the missing island folder.
        const QStringList germanLines = german.split('\n');
        const ScopedEnv all("LC_ALL", "");                      // set but empty: not taken
        // LC_MESSAGES says Austria and LANG says Britain. German texts here mean that LC_MESSAGES
        // comes before LANG and that the country part does not matter.
        const ScopedEnv messages("LC_MESSAGES", "de_AT.UTF-8"); // the first one set and not empty
        const ScopedEnv lang("LANG", "en_GB.UTF-8");
        QVERIFY(Start());
        QVERIFY(form->textsAreGerman());
        QCOMPARE(form->windowTitle(), germanLines[1]);
        QCOMPARE(ui()->MainControl->tabText(0), germanLines[2]);
        QCOMPARE(StringGrid::Cell(ui()->StadtListenGrid, 0, 3), QStringLiteral("Groesse"));
        QCOMPARE(ui()->NewTypeListBox->item(4)->text(), QStringLiteral("Dschungel"));
        QCOMPARE(ui()->TexturePathButton->text(), QStringLiteral("Pfad zu Texturen"));
        // Messages too: the start-up's one about the missing island folder.
        form->show();
        // The message comes after show(), when the event loop runs, so the test waits for it.
        QTRY_COMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(germanLines[203] + " ("), qPrintable(dialogs.messages[0]));
    }

    // Every message a library reports has a line in both text files, with the same
    // places for its values; the bitmap's explanations read as they always did.
    void everyLibraryMessageHasItsLineInBothLanguages() {
        // Both files are read from the resources folder, so the comparison of their lines needs no
        // window.
        const QStringList english =
            QString::fromUtf8(ReadAll(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.txt"))).split('\n');
        const QStringList german =
            QString::fromUtf8(ReadAll(QStringLiteral(QUARNITE_RESOURCES_DIR "/TMainStrings.de.txt"))).split('\n');
        static const QRegularExpression place(QStringLiteral("%[1-9]"));
        using TexGlobals::Message;
        // The values run from 1 to GroupNotInArchive without a gap in the loop, so that one has to
        // stay the last: a message added after it would not be checked here.
        for (int k = 1; k <= static_cast<int>(Message::GroupNotInArchive); ++k) {
            const int line = MessageTextLine(static_cast<Message>(k));
            QVERIFY2(line > 0 && line < TextLine::End, qPrintable(QString::number(k)));
            // Guards the indexing in the next line, since a list read out of range would end the
            // test program.
            QVERIFY(line < english.size() && line < german.size());
            // Only the number of places is compared, so a translation may put %1 and %2 in another
            // order.
            QCOMPARE(german[line].count(place), english[line].count(place));
        }
        CopyResources();
        QVERIFY(Start());
        // The two values go into the places in order. A file of 1078 bytes has no pixels yet, and
        // 1078 + 65,536 gives the 66614 it would need.
        QCOMPARE(form->MessageText({Message::BitmapTooShort, {1078, 66614}, {}}),
                 QStringLiteral("The file is too short: it holds 1078 bytes, but its colour table and 65,536 pixels "
                                "need 66614."));
        QCOMPARE(form->MessageText(Message::BitmapTopDown),
                 QStringLiteral("The bitmap stores its rows from the top down (height -256); save it with the rows "
                                "from the bottom up, as most editors do by default."));
        // This line has no places, so its values are put behind it, separated by a comma. The same
        // goes for the file name in the next check.
        QCOMPARE(form->MessageText({Message::BitmapSize, {256, -256}, {}}), english[208] + "256, -256");
        QCOMPARE(form->MessageText({Message::IslandCheckEnds, {}, "Klein.scp"}), english[226] + "Klein.scp");
        // A picture's reasons: four values in their places, a decoder's words behind the line.
        QCOMPARE(
            form->MessageText({Message::GifFrameMisplaced, {128, 120, 0, 8}, {}}),
            QStringLiteral("The first frame is 128 x 120 pixels at 0, 8; a texture is 256 x 256 at 0, 0."));
        QCOMPARE(form->MessageText({Message::PngDamaged, {}, "end of stream"}),
                 QStringLiteral("The PNG file is damaged: end of stream"));
    }

    void aGermanLocaleWithoutTheGermanFileReadsTheEnglishTexts() {
        CopyResources();
        const QStringList english = QString::fromUtf8(ReadAll(Path("TMainStrings.txt"))).split('\n');
        const ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        QVERIFY(Start());
        // The locale alone does not decide: without the German file the English one is read, and
        // no message is raised about it.
        QVERIFY(!form->textsAreGerman());
        QCOMPARE(form->windowTitle(), english[1]);
        QCOMPARE(ui()->TexturePathButton->text(), english[17]);
        QCOMPARE(ui()->NewTypeListBox->item(4)->text(), QStringLiteral("Jungle"));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// The macro makes the main function with its QApplication. The .moc file has to be included after
// the class because the class is declared in this source file and not in a header.
QTEST_MAIN(WindowTextsTest)
#include "test_window_texts.moc"
