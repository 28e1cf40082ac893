// The files the window is given on its command line or by a drop: each opens as the
// user would open it by hand, and one that cannot be opened says so as the dialogs' way does.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/string_grid.h"
#include "app/text_lines.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "tools/demo_workspace.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

#include <filesystem>

#include <sys/stat.h>

namespace {

QStringList Rows(const QTableWidget* grid) {
    QStringList rows;
    for (int r = 1; r < StringGrid::RowCount(grid); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) {
            cells.append(StringGrid::Cell(grid, r, c));
        }
        rows.append(cells.join(','));
    }
    return rows;
}

// What opening an island shows: the panels and the texture list.
QStringList IslandShown(Ui::TForm1* ui) {
    return QStringList{ui->IslandCheckPanel->text(), ui->IslandSizePanel->text(), ui->StufenPanel->text()} +
           Rows(ui->InselTexGrid);
}

} // namespace

class GivenFilesTest : public QObject, WindowFixture {
    Q_OBJECT

    // A window whose program folder also holds the demo workspace, shown as main() shows it.
    void StartBesideDemo() {
        Tools::WriteDemoWorkspace(dir->path().toStdString());
        CopyResources();
        QVERIFY(Start());
        form->show();
        QVERIFY(dialogs.messages.isEmpty());
    }

  private slots:
    void init() { NewProgramFolder(); }
    void cleanup() { Release(); }

    // "quarnite Klein.scp", started in the island's folder: the island opens with the
    // archive of the settings' archive folder, exactly as the island check opens it.
    void anIslandOnTheCommandLineOpensAsTheIslandCheckOpensIt() {
        StartBesideDemo();
        const QString island = Path("Islands/Klein.scp");
        const QString started = QDir::currentPath();
        QDir::setCurrent(Path("Islands"));
        form->OpenGivenFiles({QStringLiteral("Klein.scp")});
        QDir::setCurrent(started);

        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(ui()->MainControl->currentWidget(), ui()->EditorSheet);
        QCOMPARE(ui()->IslandCheckPanel->text(), island);
        // The island page is in front, with the island's map drawn on it.
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->IslandCheckSheet);
        QVERIFY(form->islandMapDrawn());
        QCOMPARE(form->islandMapSide(), ui()->IslandSizePanel->text().toInt() * ui()->TileSizeSpin->value());
        QVERIFY(!form->noArchiveLoaded());
        const QStringList shown = IslandShown(ui());
        QVERIFY(StringGrid::RowCount(ui()->InselTexGrid) > 2);
        int named = 0;
        for (int r = 1; r < StringGrid::RowCount(ui()->InselTexGrid); ++r) {
            named += StringGrid::Cell(ui()->InselTexGrid, r, 1) != QLatin1String("-") ? 1 : 0;
        }
        QVERIFY2(named > 0, "the island's textures are named from the archive");

        // The same island through the archive button and the island check.
        NewProgramFolder();
        StartBesideDemo();
        dialogs.openAnswers = {Path("Felder.tex"), Path("Islands/Klein.scp")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QTest::mouseClick(ui()->IslandCheckButton, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(IslandShown(ui()).mid(1), shown.mid(1));
    }

    // An island whose name is not UTF-8, as the desktop passes it on the command line
    // (argv's bytes) or as a drop (its URL's percent-encoded bytes), opens by those bytes.
    void anIslandWhoseNameIsNotUtf8OpensByItsBytes() {
        StartBesideDemo();
        const std::string bytes = Path("Islands").toStdString() + "/Kl\xe9in.scp";
        std::filesystem::copy_file(Path("Islands/Klein.scp").toStdString(), bytes);
        const struct Removal {
            std::string name;
            ~Removal() { std::filesystem::remove(name); }
        } removal{bytes};

        form->OpenGivenFiles({QtPathText::ArgumentText(bytes.c_str())});
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QVERIFY(StringGrid::RowCount(ui()->InselTexGrid) > 2);
        QCOMPARE(QtPathText::LocalPath(ui()->IslandCheckPanel->text()).string(), bytes);

        ui()->IslandCheckPanel->clear();
        QMimeData data;
        data.setUrls(
            {QUrl::fromEncoded("file://" + QByteArray::fromStdString(bytes).toPercentEncoding("/"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QTRY_COMPARE(QtPathText::LocalPath(ui()->IslandCheckPanel->text()).string(), bytes);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    }

    // Archives load before islands whatever the order; a folder becomes the island
    // folder; the settings change as with the buttons.
    void anArchiveAFolderAndAnIslandInAnyOrder() {
        CopyResources();
        QVERIFY(Start());
        form->show();
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear(); // the default island folder does not exist
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        const QString islands = Path("demo/Islands");
        form->OpenGivenFiles({Path("demo/Islands/Sued/Suedinsel.scp"), islands, Path("demo/Felder.tex")});

        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(ui()->FelderPathPanel->text(), Path("demo/"));
        QCOMPARE(form->workDir(), Path("demo/"));
        QVERIFY(StringGrid::RowCount(ui()->StringGrid1) > 2);
        // The island was opened last: its page is in front.
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->IslandCheckSheet);
        QCOMPARE(ui()->InselPathPanel->text(), islands);
        QCOMPARE(MemoLines(ui()->InselMemo).size(), 3);
        QCOMPARE(ui()->IslandCheckPanel->text(), Path("demo/Islands/Sued/Suedinsel.scp"));
        QVERIFY(StringGrid::RowCount(ui()->InselTexGrid) > 2);
        const QByteArray settings = ReadAll(Path("Quarnite.ini"));
        QVERIFY(settings.contains(("Felder=" + Path("demo/") + "\r\n").toUtf8()));
        QVERIFY(settings.contains(("Islands=" + islands + "\r\n").toUtf8()));
    }

    // Wrong files change nothing: the archive read before, the open island, the folders
    // and Quarnite.ini stay, and the message says in words what the file is.
    void wrongFilesAreRefusedAndChangeNothing() {
        StartBesideDemo();
        dialogs.openAnswers = {Path("Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        const QString island = Path("Islands/Klein.scp");
        dialogs.openAnswers = {island};
        QTest::mouseClick(ui()->IslandCheckButton, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        const QStringList textures = Rows(ui()->StringGrid1);
        const QStringList shown = IslandShown(ui());
        const QString version = ui()->VersionPanel->text();
        const QByteArray settings = ReadAll(Path("Quarnite.ini"));
        QDir().mkpath(Path("wrong"));
        WriteAll(Path("wrong/empty.tex"), {});
        WriteAll(Path("wrong/empty.scp"), {});
        WriteAll(Path("wrong/notes.scp"), "no island here");
        QVERIFY(QFile::copy(island, Path("wrong/Klein.tex")));

        struct Case {
            QAbstractButton* button;
            QString file;
            int reason;
        };
        const Case cases[] = {
            {ui()->FelderPathButton, island, TextLine::ArchiveIsIsland},
            {ui()->FelderPathButton, Path("wrong/Klein.tex"), TextLine::ArchiveIsIsland},
            {ui()->FelderPathButton, Path("wrong/empty.tex"), TextLine::NotAnArchive},
            {ui()->IslandCheckButton, Path("Felder.tex"), TextLine::IslandIsArchive},
            {ui()->IslandCheckButton, Path("wrong/notes.scp"), TextLine::NotAnIsland},
            {ui()->IslandCheckButton, Path("wrong/empty.scp"), TextLine::EmptyIsland},
        };
        for (const Case& c : cases) {
            dialogs.messages.clear();
            dialogs.openAnswers = {c.file};
            QTest::mouseClick(c.button, Qt::LeftButton);
            QCOMPARE(dialogs.messages, QStringList{form->MainString(c.reason).arg(c.file)});
            QCOMPARE(Rows(ui()->StringGrid1), textures);
            QCOMPARE(ui()->VersionPanel->text(), version);
            QCOMPARE(IslandShown(ui()), shown);
            QCOMPARE(ui()->FelderPathPanel->text(), dir->path() + "/");
            QCOMPARE(form->workDir(), dir->path() + "/");
            QCOMPARE(ReadAll(Path("Quarnite.ini")), settings);
        }
        // Given on the command line, an island named as an archive is refused the same way.
        dialogs.messages.clear();
        form->OpenGivenFiles({Path("wrong/Klein.tex")});
        QCOMPARE(dialogs.messages,
                 QStringList{form->MainString(TextLine::ArchiveIsIsland).arg(Path("wrong/Klein.tex"))});
        QCOMPARE(Rows(ui()->StringGrid1), textures);
    }

    // A folder without islands is named with line 203 and changes nothing: the folder
    // before stays in the panel, its list in the memo and in Quarnite.ini.
    void anIslandFolderWithoutIslandsKeepsTheOneBefore() {
        StartBesideDemo();
        QTRY_VERIFY(!form->waitingForShow());
        const QString islands = ui()->InselPathPanel->text();
        QCOMPARE(islands, Path("Islands"));
        const QString list = ui()->InselMemo->toPlainText();
        QVERIFY(!list.isEmpty());
        const QByteArray settings = ReadAll(Path("Quarnite.ini"));
        QDir().mkpath(Path("nothing"));
        dialogs.folderAnswers = {Path("nothing")};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(203) + " (" + Path("nothing") + ")"});
        QCOMPARE(ui()->InselPathPanel->text(), islands);
        QCOMPARE(ui()->InselMemo->toPlainText(), list);
        QCOMPARE(ReadAll(Path("Quarnite.ini")), settings);
        // Dropped, too.
        dialogs.messages.clear();
        form->OpenGivenFiles({Path("nothing")});
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(ui()->InselPathPanel->text(), islands);
        QCOMPARE(ReadAll(Path("Quarnite.ini")), settings);
    }

    // The bitmap and palette folder buttons choose their folders and keep them in
    // Quarnite.ini; a cancelled choice changes nothing.
    void theFolderButtonsChooseAndKeepTheirFolders() {
        StartBesideDemo();
        QDir().mkpath(Path("bitmaps"));
        QDir().mkpath(Path("palettes"));
        dialogs.folderAnswers = {QString()};
        QTest::mouseClick(ui()->TexturePathButton, Qt::LeftButton);
        QCOMPARE(ui()->TexturePathPanel->text(), Path("GFXImages"));
        dialogs.folderAnswers = {Path("bitmaps")};
        QTest::mouseClick(ui()->TexturePathButton, Qt::LeftButton);
        dialogs.folderAnswers = {Path("palettes")};
        QTest::mouseClick(ui()->PalettePathButton, Qt::LeftButton);
        QCOMPARE(ui()->TexturePathPanel->text(), Path("bitmaps"));
        QCOMPARE(ui()->PalettePathPanel->text(), Path("palettes"));
        const QByteArray settings = ReadAll(Path("Quarnite.ini"));
        QVERIFY(settings.contains(("Textures=" + Path("bitmaps") + "\r\n").toUtf8()));
        QVERIFY(settings.contains(("Palettes=" + Path("palettes") + "\r\n").toUtf8()));
        QVERIFY(settings.contains(("Islands=" + Path("Islands") + "\r\n").toUtf8()));
        QVERIFY(dialogs.messages.isEmpty());
        // Kept for the next start.
        form.reset();
        QVERIFY(Start());
        QCOMPARE(ui()->TexturePathPanel->text(), Path("bitmaps"));
        QCOMPARE(ui()->PalettePathPanel->text(), Path("palettes"));
    }

    void anArchiveDroppedOnTheWindowFillsTheTextureTable() {
        StartBesideDemo();
        Tools::WriteDemoWorkspace(Path("other").toStdString());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Path("other/Felder.tex"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QVERIFY(drop.isAccepted());

        QTRY_VERIFY(!form->noArchiveLoaded());
        const int textures = ui()->AnzTexturesPanel->text().toInt();
        QVERIFY(textures > 1);
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), textures + 1);
        QVERIFY(!StringGrid::Cell(ui()->StringGrid1, textures, 0).isEmpty());
        QCOMPARE(ui()->FelderPathPanel->text(), Path("other/"));
        QVERIFY(dialogs.messages.isEmpty());

        // A folder dropped on a line edit, which would take it as text, becomes the island folder.
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(Path("other/Islands"))});
        QDragEnterEvent enterEdit(QPoint(2, 2), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui()->NewIDEdit, &enterEdit);
        QVERIFY(enterEdit.isAccepted());
        QDropEvent dropOnEdit(QPointF(2, 2), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui()->NewIDEdit, &dropOnEdit);
        QTRY_COMPARE(ui()->InselPathPanel->text(), Path("other/Islands"));
        QVERIFY(ui()->NewIDEdit->text().isEmpty());

        // Something that is no local file is not taken.
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://host.invalid/Felder.tex"))});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QApplication::sendEvent(form.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    // A FIFO named like an archive or an island: the message is the one the dialogs'
    // way gives for it.
    void aFileThatCannotBeReadGivesTheDialogsMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("archive") << "pipe.tex";
        QTest::newRow("island") << "pipe.scp";
    }
    void aFileThatCannotBeReadGivesTheDialogsMessage() {
        QFETCH(QString, name);
        StartBesideDemo();
        const QString pipe = Path(name);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        dialogs.openAnswers = {Path("Felder.tex"), pipe};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QTest::mouseClick(name.endsWith(".tex") ? ui()->FelderPathButton : ui()->IslandCheckButton,
                          Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        const QString throughDialog = dialogs.messages.takeFirst();
        QVERIFY(throughDialog.startsWith(pipe + ": "));

        form->OpenGivenFiles({pipe});
        QCOMPARE(dialogs.messages, QStringList{throughDialog});
    }

    // Paths that name nothing to open are each named; the rest still opens.
    void pathsThatNameNothingToOpenAreNamed() {
        CopyResources();
        QVERIFY(Start());
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        WriteAll(Path("notes.txt"), "text");
        form->show();
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();

        // No archive read and none in the settings' archive folder: the island check's refusal.
        form->OpenGivenFiles({Path("demo/Islands/Klein.scp")});
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});
        QVERIFY(ui()->IslandCheckPanel->text().isEmpty());
        dialogs.messages.clear();

        form->OpenGivenFiles({Path("gone.tex"), Path("notes.txt"), Path("demo/Felder.tex")});
        QCOMPARE(dialogs.messages,
                 QStringList({Path("gone.tex") + ": No such file or directory",
                              Path("notes.txt") +
                                  ": not a texture archive (*.tex), an island file (*.scp) or a folder"}));
        QVERIFY(!form->noArchiveLoaded());
    }
};

QTEST_MAIN(GivenFilesTest)
#include "test_given_files.moc"
