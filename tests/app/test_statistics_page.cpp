// Statistics page tests: palette use and texture use over the island list, the
// selected island, the saved result and the runs' progress dialog.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/text_lines.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "app/widgets/string_grid_table.h"
#include "ui_tform1.h"

#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <cstdio>

namespace {

// `palettes` palettes (IDs 1..n); texture 0x2C drawn with palette 7, 0x30 with palette 3.
Tools::ArchivePlan Archive(int palettes) {
    Tools::ArchivePlan plan;
    // The caller picks the number because the page refuses an archive of 29 palettes and accepts
    // one of 30.
    for (int i = 1; i <= palettes; ++i) {
        plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(i)));
    }
    // The two textures use different palettes, so a query for palette 7 finds islands with tiles
    // 2Cxx and a query for palette 3 those with tiles 30xx.
    plan.textures = {{0x2C, 7, Tools::PatternPixels(1), "Blumen", {}},
                     {0x30, 3, Tools::PatternPixels(2), "Stein", {}}};
    return plan;
}

Tools::Bytes Island(std::vector<uint16_t> ids) {
    Tools::IslandPlan plan;
    // The initialisers in braces are evaluated from left to right, so the size is read before ids
    // is moved away. The size goes into a uint8_t, which limits a list to 255 IDs.
    plan.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), std::move(ids)}};
    return Tools::BuildIsland(plan);
}

} // namespace

// Drives the statistics page by its buttons, with small islands whose counts can be worked out by
// hand. A test writes them with WriteIsland(), fills the list with ListIslands(), starts a run and
// reads the result grid, the memos and the panels. Palette runs need a loaded archive as well;
// texture runs do not. With QUARNITE_CLI defined, the window's results are also compared with the
// output of the command-line program. The member islands names the folder that is both written and
// listed, so a test that uses another folder changes it before ListIslands().
class StatisticsPageTest : public QObject, WindowFixture {
    Q_OBJECT

    QString islands;

    // The name may contain a subfolder, as in "a/Same.scp", and is taken relative to the islands
    // folder.
    void WriteIsland(const QString& name, std::vector<uint16_t> ids) {
        WriteAll(islands + "/" + name, ToBytes(Island(std::move(ids))));
    }
    // Lists the island folder as the folder button does.
    void ListIslands() {
        // The list is made at the click, so the islands must be written before. A file deleted
        // afterwards stays listed, which the tests for unreadable islands rely on.
        dialogs.folderAnswers = {islands};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
    }
    // A spin box clamps values to its range. The range must reach beyond the archive's palettes,
    // as one test asks for 31 of 30.
    void ShowPaletteUse(int palette) {
        ui()->PaletteSpin->setValue(palette);
        QTest::mouseClick(ui()->ShowPalStatButton, Qt::LeftButton);
    }
    // Cancels the run's progress dialog once it has got as far as island `index`.
    void CancelAt(int index, QTimer& poll) {
        // The click that starts a run returns only when the run is over, so the cancel has to come
        // from a timer that fires while the run lets events through.
        connect(&poll, &QTimer::timeout, this, [this, index] {
            auto* progress = form->findChild<QProgressDialog*>();
            // The dialog is missing until the run has created it, and a poll can skip a value, so
            // the test is for at least index rather than exactly index.
            if (progress != nullptr && progress->value() >= index) {
                progress->cancel();
            }
        });
        // An interval of 0 fires whenever the event loop gets a turn. The caller stops the timer
        // after the run.
        poll.start(0);
    }

    // The rows of the result grid below its header, cells joined by ",".
    QStringList ResultRows() const {
        QStringList rows;
        // Row 0 holds the header as ordinary cells. A row such as "0A,3,2,1,0,0" is the group, its
        // total and the counts of the four columns.
        for (int r = 1; r < StringGrid::RowCount(ui()->BRResultGrid); ++r) {
            QStringList cells;
            for (int c = 0; c < ui()->BRResultGrid->columnCount(); ++c) {
                cells.append(StringGrid::Cell(ui()->BRResultGrid, r, c));
            }
            rows.append(cells.join(','));
        }
        return rows;
    }
    // leftJustified() fills up to 40 characters and cuts nothing off: "1.scp" gets 35 spaces
    // before the text that follows it.
    QString Padded(const QString& name) const { return name.leftJustified(40) + form->MainString(182); }

  private slots:
    // The window stays hidden here; tests that depend on the layout or the keyboard focus show it
    // themselves. Setting islands again undoes the change made by the tests with the demo folder.
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
        islands = Path("islands");
        QDir().mkpath(islands);
    }
    void cleanup() { Release(); }

    void paletteUseListsTheIslandsInListOrder() {
        ChooseArchive(Archive(30), "Felder.tex");
        // The high byte of a tile ID is its texture: 0x2C15 belongs to texture 2C and thus to
        // palette 7. The islands are written out of order to show that the result follows the
        // list, and one has its ending in capitals.
        WriteIsland("b/Same.scp", {0x0100, 0x2C15});
        WriteIsland("a/Same.scp", {0x2C00});
        WriteIsland("a/Other.scp", {0x3000});
        WriteIsland("c.SCP", {0x0500, 0x2CB4});
        ListIslands();
        ShowPaletteUse(7);
        QVERIFY(dialogs.messages.isEmpty());
        // Islands are named by their paths: two of one name in two folders are told apart.
        QCOMPARE(MemoLines(ui()->PalResultMemo),
                 (QStringList{islands + "/a/Same.scp", islands + "/b/Same.scp", islands + "/c.SCP"}));
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("3"));

        ShowPaletteUse(3);
        QCOMPARE(MemoLines(ui()->PalResultMemo), QStringList{islands + "/a/Other.scp"});
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("1"));
        // Palette 9 is in the archive but no texture uses it, so the result is an empty list and
        // 0, without a message.
        ShowPaletteUse(9);
        QVERIFY(MemoLines(ui()->PalResultMemo).isEmpty());
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("0"));

        // A palette the archive lacks is refused, as the command line refuses it; the list stays.
        ShowPaletteUse(3);
        // 31 is one past the last palette. The run for palette 3 just before leaves a result that
        // the refusal has to keep.
        ShowPaletteUse(31);
        QCOMPARE(dialogs.messages,
                 QStringList{form->MainString(TextLine::PaletteNotInArchive).arg(31).arg(30)});
        QCOMPARE(MemoLines(ui()->PalResultMemo), QStringList{islands + "/a/Other.scp"});
    }

    void paletteUseRefusals() {
        // This island does use palette 7, so an empty or refused result below cannot come from the
        // island.
        WriteIsland("a.scp", {0x2C00});
        ListIslands();
        ShowPaletteUse(7);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(192)}); // no archive

        // One palette short of what the page accepts: the message is the same as with no archive
        // at all, and 30 palettes below pass.
        ChooseArchive(Archive(29), "Felder29.tex");
        dialogs.messages.clear();
        ShowPaletteUse(7);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(192)}); // 29 palettes

        ChooseArchive(Archive(30), "Felder30.tex");
        ShowPaletteUse(7);
        QCOMPARE(MemoLines(ui()->PalResultMemo), QStringList{islands + "/a.scp"});
        // A folder text of three characters is refused; the results shown stay.
        dialogs.messages.clear();
        // The list still holds the island, so the folder text alone causes the refusal.
        ui()->InselPathPanel->setText(QStringLiteral("C:/"));
        ShowPaletteUse(7);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(192)});
        QCOMPARE(MemoLines(ui()->PalResultMemo), QStringList{islands + "/a.scp"});
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("1"));

        // An empty list says so and counts 0.
        ui()->InselPathPanel->setText(islands);
        ui()->InselMemo->clear();
        dialogs.messages.clear();
        ShowPaletteUse(7);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(193)});
        QVERIFY(MemoLines(ui()->PalResultMemo).isEmpty());
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("0"));
    }

    void paletteUseStopsAtAnUnreadableIslandAndKeepsTheListSoFar() {
        ChooseArchive(Archive(30), "Felder.tex");
        WriteIsland("1.scp", {0x2C00});
        WriteIsland("2.scp", {0x2C00});
        WriteIsland("3.scp", {0x2C00});
        WriteIsland("4.scp", {0x2C00});
        ListIslands();
        // Deleted after listing, so the run meets the missing file at its third step.
        QVERIFY(QFile::remove(islands + "/3.scp"));
        ShowPaletteUse(7);
        // 4.scp is readable and would match, but the run ends at the failure and never gets to it.
        QCOMPARE(MemoLines(ui()->PalResultMemo), (QStringList{islands + "/1.scp", islands + "/2.scp"}));
        QCOMPARE(ui()->TotalPalettePanel->text(), QStringLiteral("2"));
        QCOMPARE(dialogs.messages.size(), 1);
        // Only the path and the colon are checked, as the text after them is not fixed here.
        QVERIFY2(dialogs.messages[0].startsWith(islands + "/3.scp: "), qPrintable(dialogs.messages[0]));
    }

    void cancelledPaletteUseListsWhatItCountedAndSaysSo() {
        ChooseArchive(Archive(30), "Felder.tex");
        for (int i = 0; i < 40; ++i) {
            // Two digits with a leading zero keep the order of the names equal to the order of the
            // numbers. Each island uses palette 7, so the length of the result equals the number
            // of islands counted.
            WriteIsland(QStringLiteral("i%1.scp").arg(i, 2, 10, QLatin1Char('0')), {0x2C00});
        }
        ListIslands();
        QTimer poll;
        CancelAt(5, poll);
        ShowPaletteUse(7);
        poll.stop();
        const qsizetype listed = MemoLines(ui()->PalResultMemo).size();
        // Where the cancel lands depends on timing, so only a range is fixed. The number found is
        // then required in the panel and in the message alike.
        QVERIFY2(listed >= 5 && listed < 40, qPrintable(QString::number(listed)));
        QCOMPARE(MemoLines(ui()->PalResultMemo).first(), islands + "/i00.scp");
        QCOMPARE(ui()->TotalPalettePanel->text(), QString::number(listed));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(
            dialogs.messages[0].startsWith(QStringLiteral("Cancelled after %1 of 40 islands").arg(listed)),
            qPrintable(dialogs.messages[0]));
    }

    void clickInTheIslandListSelectsTheLineUnderTheCursor() {
        // An empty list: a click selects nothing.
        form->show();
        // The click needs real positions, which exist only once the window is shown and laid out.
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();
        QTest::mouseClick(ui()->InselMemo->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        QVERIFY(ui()->SelectedIslandPanel->text().isEmpty());

        WriteIsland("a.scp", {0x2C00});
        WriteIsland("b.scp", {0x2C00});
        WriteIsland("c.scp", {0x2C00});
        ListIslands();
        QPlainTextEdit* memo = ui()->InselMemo;
        // Block numbers start at 0, so 1 is the second line. With three lines, a fallback to the
        // first or the last one would fail the test.
        const QTextBlock second = memo->document()->findBlockByNumber(1);
        // cursorRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the memo.
        const QPoint at = memo->cursorRect(QTextCursor(second)).center();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(ui()->SelectedIslandPanel->text(), islands + "/b.scp");
    }

    // The two numbers after the group choose the column: both below 3 count in column 1, only the
    // first from 3 up in column 2, only the second in column 3, both in column 4. Group 0A has
    // (0,0) twice and (4,1) once, which gives the row 0A,3,2,1,0,0.
    void textureUseOverAllIslands() {
        using Tools::TileId;
        // The list is sorted by path; the groups come out ascending whatever the island order.
        WriteIsland("1.scp",
                    {TileId(0x33, 5, 5), TileId(0x21, 1, 5), TileId(0x0A, 0, 0), TileId(0x0A, 4, 1)});
        // The fourth argument of the first tile does not affect its column: it still counts as
        // (0,0) of group 0A.
        WriteIsland("2.scp",
                    {TileId(0x0A, 0, 0, 3), TileId(0x05, 3, 3), TileId(0x33, 0, 0), TileId(0x33, 1, 0)});
        // (2,2) here and (3,3) in 2.scp lie on either side of the split, so group 05 gets one tile
        // in column 1 and one in column 4.
        WriteIsland("3.scp", {TileId(0x05, 2, 2)});
        ListIslands();
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(ResultRows(), (QStringList{"05,2,1,0,0,1", "0A,3,2,1,0,0", "21,1,0,0,1,0", "33,3,2,0,0,1"}));
        // The panel shows the index of the last island counted, starting at 0, so three islands
        // give 2.
        QCOMPARE(ui()->NumFilesPanel->text(), QStringLiteral("2"));
        // Both islands named hold tiles of group 33; 3.scp has only group 05 and is left out.
        QCOMPARE(MemoLines(ui()->TroubleMemo), (QStringList{Padded("1.scp"), Padded("2.scp")}));
        // Index 0 of a group's counts is its total.
        QCOMPARE(form->state().TextureUseCounts[0x0A][0], 3u);

        // An empty list: the header alone, nothing else.
        ui()->InselMemo->clear();
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        QVERIFY(ResultRows().isEmpty());
        QCOMPARE(StringGrid::Cell(ui()->BRResultGrid, 0, 1), form->MainString(TextLine::UseTotal));
        QVERIFY(MemoLines(ui()->TroubleMemo).isEmpty());
        QVERIFY(ui()->NumFilesPanel->text().isEmpty());
        // The counts in the state are reset too, not just the grid.
        QCOMPARE(form->state().TextureUseCounts[0x0A][0], 0u);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A file name that is not UTF-8 is listed with U+FFFD and still read: the list keeps
    // the name's bytes behind its shown line.
    void islandWhoseNameIsNotUtf8IsListedAndCounted() {
        using Tools::TileId;
        // Built as bytes because E9 followed by a dot is not valid UTF-8.
        const std::string latin1 = Path("islands").toStdString() + "/Insel\xE9.scp";
        // The scratch folder is removed through Qt, which cannot name this file: it goes
        // by its bytes when the test ends, however it ends.
        const struct RemoveAtEnd {
            std::string name;
            ~RemoveAtEnd() { std::remove(name.c_str()); }
        } removeAtEnd{latin1};
        // WriteIsland() takes a QString and could not name this file, so the bytes are written
        // directly.
        Tools::WriteBytes(
            latin1, Island({TileId(0x33, 5, 5), TileId(0x21, 1, 5), TileId(0x0A, 0, 0), TileId(0x0A, 4, 1)}));
        WriteIsland("plain.scp", {TileId(0x0A, 0, 0)});
        ListIslands();
        const QString shown = islands + QStringLiteral("/Insel\uFFFD.scp");
        QCOMPARE(MemoLines(ui()->InselMemo), (QStringList{shown, islands + "/plain.scp"}));
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        // The total of 3 for group 0A is made of two tiles from the oddly named island and one
        // from plain.scp, so both were read.
        QCOMPARE(ResultRows(), (QStringList{"0A,3,2,1,0,0", "21,1,0,0,1,0", "33,1,0,0,0,1"}));
        QCOMPARE(MemoLines(ui()->TroubleMemo), QStringList{Padded(QStringLiteral("Insel\uFFFD.scp"))});

        // Selected on its own, as a click on its line selects it.
        ui()->SelectedIslandPanel->setText(shown);
        QTest::mouseClick(ui()->DoItButton1, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(ResultRows(), (QStringList{"0A,2,1,1,0,0", "21,1,0,0,1,0", "33,1,0,0,0,1"}));
    }

    void textureUseOfTheSelectedIsland() {
        using Tools::TileId;
        WriteIsland("a.scp", {TileId(0x0A, 0, 0)});
        WriteIsland("b.scp", {TileId(0x0A, 0, 0), TileId(0x33, 5, 0)});
        ListIslands();
        // Nothing selected yet: the button says so and clears nothing.
        const QStringList before = ResultRows();
        QCOMPARE(before.size(), 1);
        QTest::mouseClick(ui()->DoItButton1, Qt::LeftButton);
        QCOMPARE(ResultRows(), before);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(TextLine::NeedSelectedIsland)});
        dialogs.messages.clear();

        ui()->SelectedIslandPanel->setText(islands + "/b.scp");
        // Run twice so that counts added on top of the earlier ones would show as 2 instead of 1.
        for (int run = 0; run < 2; ++run) {
            QTest::mouseClick(ui()->DoItButton1, Qt::LeftButton);
            QCOMPARE(ResultRows(), (QStringList{"0A,1,1,0,0,0", "33,1,0,1,0,0"}));
            QCOMPARE(MemoLines(ui()->TroubleMemo), QStringList{Padded("b.scp")});
            // The panel belongs to runs over the whole list and stays empty for a single island.
            QVERIFY(ui()->NumFilesPanel->text().isEmpty());
        }
        // A selected island that is gone says so and lists nothing.
        ui()->SelectedIslandPanel->setText(islands + "/gone.scp");
        // This time a run does start, so the earlier rows are cleared, unlike the case with
        // nothing selected.
        QTest::mouseClick(ui()->DoItButton1, Qt::LeftButton);
        QVERIFY(ResultRows().isEmpty());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(islands + "/gone.scp: "), qPrintable(dialogs.messages[0]));
    }

    void textureUseStopsAtAnUnreadableIslandAndListsTheCountsBeforeIt() {
        using Tools::TileId;
        WriteIsland("1.scp", {TileId(0x0A, 0, 0)});
        WriteIsland("2.scp", {TileId(0x0A, 0, 0), TileId(0x0B, 0, 0)});
        WriteIsland("3.scp", {TileId(0x0C, 0, 0)});
        ListIslands();
        // The second of three listed islands goes missing, so one island is counted before the
        // stop.
        QVERIFY(QFile::remove(islands + "/2.scp"));
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        // Groups 0B and 0C occur only in the missing island and in the one after it, so neither
        // may appear.
        QCOMPARE(ResultRows(), QStringList{"0A,1,1,0,0,0"});
        // One island counted, shown as its index 0.
        QCOMPARE(ui()->NumFilesPanel->text(), QStringLiteral("0"));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(islands + "/2.scp: "), qPrintable(dialogs.messages[0]));
    }

    void cancelledTextureUseListsWhatItCountedAndSaysSo() {
        for (int i = 0; i < 40; ++i) {
            // One tile for each island makes the total of group 0A equal to the number of islands
            // counted.
            WriteIsland(QStringLiteral("i%1.scp").arg(i, 2, 10, QLatin1Char('0')),
                        {Tools::TileId(0x0A, 0, 0)});
        }
        ListIslands();
        QTimer poll;
        CancelAt(5, poll);
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        poll.stop();
        // The panel holds an index that starts at 0, so one is added to get a number of islands.
        const int counted = ui()->NumFilesPanel->text().toInt() + 1;
        QVERIFY2(counted >= 5 && counted < 40, qPrintable(QString::number(counted)));
        QCOMPARE(ResultRows(), QStringList{QStringLiteral("0A,%1,%1,0,0,0").arg(counted)});
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(
            dialogs.messages[0].startsWith(QStringLiteral("Cancelled after %1 of 40 islands").arg(counted)),
            qPrintable(dialogs.messages[0]));
    }

    void clickOnTheResultSavesItAsCommaSeparatedText() {
        using Tools::TileId;
        WriteIsland("a.scp", {TileId(0x0A, 0, 0), TileId(0x21, 3, 3), TileId(0x21, 3, 3)});
        ListIslands();
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        // The grid must be laid out before visualItemRect() can give the place of a cell.
        form->show();
        QTableWidget* grid = ui()->BRResultGrid;
        const QPoint cell = grid->visualItemRect(grid->item(1, 2)).center();

        // A cancelled dialog writes nothing.
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);
        // No answer is queued in saveAnswers at this point, which stands for the cancelled dialog.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), before);

        const QString file = Path("result.txt");
        dialogs.saveAnswers = {file};
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // Both tiles of group 21 are at (3,3) and so fall in column 4.
        QCOMPARE(ReadAll(file), QByteArray("ID,Total,1,2,3,4\n0A,1,1,0,0,0\n21,2,0,0,0,2\n"));
        // A cell that holds a comma or a quote is quoted.
        StringGrid::SetCell(grid, 1, 0, QStringLiteral("0A,\"x\""));
        dialogs.saveAnswers = {file};
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // The quotes inside are doubled and the whole cell is enclosed, so 0A,"x" becomes
        // "0A,""x""". The file chosen before is replaced, not extended.
        QCOMPARE(ReadAll(file), QByteArray("ID,Total,1,2,3,4\n\"0A,\"\"x\"\"\",1,1,0,0,0\n21,2,0,0,0,2\n"));
    }

    // The visible save button and Ctrl+S on the page save the counts in the order the
    // run listed them, whatever the sort; the status line names the file. The heading
    // says what was counted, and the island chooser asks for a texture after a count.
    void theSaveButtonAndCtrlSSaveTheCountsAndSayWhere() {
        using Tools::TileId;
        WriteIsland("a.scp", {TileId(0x0A, 0, 0), TileId(0x21, 3, 3), TileId(0x21, 3, 3)});
        WriteIsland("b.scp", {TileId(0x0A, 0, 0)});
        ListIslands();
        form->show();
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();
        // The page has to be the current one, or isVisible() on its save button would be false.
        ui()->PageControl1->setCurrentWidget(ui()->InselStatSheet);
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        QCOMPARE(ui()->TexUseLabel->text(), form->MainString(TextLine::CountedAllHeading).arg(2));
        auto* chooser = form->findChild<QComboBox*>(QStringLiteral("DrillGroupCombo"));
        QCOMPARE(chooser->placeholderText(), form->MainString(TextLine::ChooseTexture));
        auto* grid = static_cast<StringGridTable*>(ui()->BRResultGrid);
        // Puts group 21 above 0A in the grid, while the expected file below still starts with 0A.
        grid->sortRows(0, Qt::DescendingOrder);
        QCOMPARE(StringGrid::Cell(grid, 1, 0), QStringLiteral("21"));

        auto* save = form->findChild<QPushButton*>(QStringLiteral("SaveCsvButton"));
        QVERIFY(save != nullptr && save->isVisible());
        QCOMPARE(save->text(), form->MainString(TextLine::SaveCsvButton));
        const QByteArray expected("ID,Total,1,2,3,4\n0A,2,2,0,0,0\n21,2,0,0,0,2\n");
        dialogs.saveAnswers = {Path("counts.csv")};
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(ReadAll(Path("counts.csv")), expected);
        QCOMPARE(ui()->StatusPanel->text(), form->MainString(TextLine::SavedCsv).arg(Path("counts.csv")));
        form->activateWindow();
        // The shortcut is only delivered to an active window, so the test waits for that before
        // sending the key.
        QTRY_VERIFY(form->isActiveWindow());
        dialogs.saveAnswers = {Path("keys.csv")};
        QTest::keyClick(form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        // Polls for the file, since the key may be handled only after keyClick() has returned.
        QTRY_COMPARE(ReadAll(Path("keys.csv")), expected);
        QVERIFY(dialogs.messages.isEmpty());

        // The selected island alone: the heading names it.
        ui()->SelectedIslandPanel->setText(islands + "/b.scp");
        QTest::mouseClick(ui()->DoItButton1, Qt::LeftButton);
        // The heading has the file name alone, not the path held in the panel.
        QCOMPARE(ui()->TexUseLabel->text(), form->MainString(TextLine::CountedOneHeading).arg("b.scp"));
    }

#ifdef QUARNITE_CLI
    void demoIslandsGiveTheSamePaletteListsAsTheCommandLine() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        islands = Path("demo/Islands");
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        ListIslands();
        for (int palette : {1, 2, 3, 5, 39}) {
            ShowPaletteUse(palette);
            QStringList expected = MemoLines(ui()->PalResultMemo);
            // The program prints the paths and then a line with their number, so the expected text
            // is put together from the memo and the panel.
            expected.append(ui()->TotalPalettePanel->text() + " islands");
            QProcess cli;
            cli.start(QStringLiteral(QUARNITE_CLI),
                      {"palette-use", Path("demo/Felder.tex"), QString::number(palette), islands});
            // Waits up to a minute; the exit code is only meaningful once the process has
            // finished.
            QVERIFY(cli.waitForFinished(60000));
            QCOMPARE(cli.exitCode(), 0);
            // Both name each island by its path.
            const QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
            QCOMPARE(printed.join('\n'), expected.join('\n') + '\n');
        }
        QVERIFY(dialogs.messages.isEmpty());
    }

    void demoIslandsGiveTheSameTextureTableAsTheCommandLine() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        islands = Path("demo/Islands");
        ListIslands();
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        // The demo islands use the groups of their five textures, the old sand 33 of one
        // island and the CDCD corner tiles of another, which count for group A0 as every
        // tile ID from A000 up does.
        QStringList groups;
        for (const QString& row : ResultRows()) {
            // The first field of a row is the group.
            groups.append(row.section(',', 0, 0));
        }
        QCOMPARE(groups, (QStringList{"05", "0A", "10", "20", "2C", "33", "A0"}));
        const QString file = Path("window.csv");
        dialogs.saveAnswers = {file};
        // Called directly instead of through a click on a cell; the queued answer names the file
        // to write.
        form->BRResultGridClick(ui()->BRResultGrid);

        QProcess cli;
        cli.start(QStringLiteral(QUARNITE_CLI), {"texture-use", islands});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // Compared byte for byte, so header, row order and line ends must agree as well.
        QCOMPARE(cli.readAllStandardOutput(), ReadAll(file));
        QVERIFY(dialogs.messages.isEmpty());
    }
    // The islands holding a group, from the run: most tiles first, as texture-use
    // --by-island counts them; a double-click opens one with the group highlighted.
    void islandsWithATextureComeFromTheRunAndOpenHighlighted() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        islands = Path("demo/Islands");
        ListIslands();
        QTest::mouseClick(ui()->DoItButton, Qt::LeftButton);
        auto* chooser = form->findChild<QComboBox*>("DrillGroupCombo");
        auto* list = form->findChild<QTableWidget*>("DrillIslandGrid");
        QCOMPARE(chooser->count(), 7);
        // No island is listed until a group has been chosen.
        QCOMPARE(list->rowCount(), 0);

        QProcess cli;
        cli.start(QStringLiteral(QUARNITE_CLI), {"texture-use", "--by-island", islands});
        QVERIFY(cli.waitForFinished(60000));
        QMultiMap<int, QString> expected; // tiles -> island, for group 05
        for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split('\n')) {
            const QStringList cells = line.split(',');
            // A row is made of the island, the group, the total and four counts. The check on the
            // size also drops the empty text after the last line end before cells[1] is read.
            if (cells.size() == 7 && cells[1] == "05") {
                // The map sorts its keys upwards, so the counts are stored negated to put the
                // largest first: -12 comes before -3. The sign is turned back when the wanted
                // lines are built.
                expected.insert(-cells[2].toInt(), cells[0]);
            }
        }
        QCOMPARE(expected.size(), 3);
        chooser->setCurrentIndex(chooser->findText("05"));
        QStringList shown;
        QStringList wanted;
        for (int r = 0; r < list->rowCount(); ++r) {
            shown.append(list->item(r, 0)->text() + ":" + list->item(r, 1)->text());
        }
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            wanted.append(it.value() + ":" + QString::number(-it.key()));
        }
        QCOMPARE(shown, wanted);

        chooser->setCurrentIndex(chooser->findText("33"));
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(list->item(0, 0)->text().endsWith("Suedinsel.scp"));
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("1800"));
        // Called directly with row 0, the only row for group 33.
        form->DrillIslandDblClick(0);
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->IslandCheckSheet);
        QCOMPARE(ui()->IslandCheckPanel->text(), list->item(0, 0)->text());
        // One highlighted cell for each tile counted, so the number equals the 1800 in the list.
        QCOMPARE(form->highlightedCells().size(), std::size_t{1800});
        QVERIFY(dialogs.messages.isEmpty());
    }
#endif
};

QTEST_MAIN(StatisticsPageTest)
#include "test_statistics_page.moc"
