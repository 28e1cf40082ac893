// Island page tests: opening an island through the island check, the editor page's
// button and the island list, what the grids and panels show, and the clicks on the
// texture and city lists.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "inselstuff/island_file.h"
#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "islandviews/island_open.h"
#include "ui_tform1.h"

#include "app/widgets/string_grid_table.h"

#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QtTest>

namespace {

// The archive that the island tests load: it names groups 05 and 2C only. A tile of another group,
// such as 21 in SettledIsland, therefore has no name to show, and the tests count on that gap.
Tools::ArchivePlan Archive() {
    Tools::ArchivePlan plan;
    plan.palettes.push_back(Tools::GradientPalette(1));
    plan.textures = {{0x05, 1, Tools::PatternPixels(1), "Wiese", {}},
                     {0x2C, 1, Tools::PatternPixels(2), "Blumen", {}}};
    return plan;
}

// Groups 0x00, 0x05 and 0x21 (not in the archive), mines, deposits, 9 buildings, 4
// animals and two players' cities.
Tools::IslandPlan SettledIsland(uint8_t climate = 3) {
    Tools::IslandPlan plan;
    plan.width = 100;
    plan.climate = climate;
    plan.kontorFlag = 1;
    // Two of the four IDs share group 05 but differ in their other two arguments, so a list by
    // group must merge them: 00 once, 05 twice, 21 once.
    plan.tiles = {
        {0, 0, 4, {0x0000, Tools::TileId(0x05, 1, 1), Tools::TileId(0x05, 4, 4), Tools::TileId(0x21, 2, 3)}}};
    plan.settlement.terrainBlocks = 16;
    // One site is spelled out as raw bytes and the other goes through MiningSiteAt, so the packing
    // is checked against values that do not come from the helper alone.
    plan.settlement.miningSites =
        std::vector<Tools::MiningSite>{{0x10, 0x52, 0x03, 1}, Tools::MiningSiteAt(7, 9, 0)};
    // The second kind has no name in the window's list. It still has to be listed and counted.
    plan.settlement.deposits =
        std::vector<Tools::Deposit>{{0x1868000, 12.5f, 40.0f, false}, {0x1839000, 3.0f, 4.0f, false}};
    plan.settlement.crops = std::vector<std::string>{"GETREIDE"};
    plan.settlement.discover = 1;
    plan.settlement.kontorId = 2;
    // The buildings are split over two chunks, so the total of 9 comes out only when the counts of
    // both chunks are added.
    plan.settlement.buildingChunks = {5, 4};
    plan.settlement.animals = 4;
    // The names are single-byte text: FC is the u umlaut in Latin-1. The escape ends before the h
    // because h is no hex digit. Three cities over two players make the list run on from one
    // player to the next.
    plan.settlement.players = {{{Tools::CityPlan{"Hafen", 11, 12, 300, true, 0},
                                 Tools::CityPlan{"M\xFChlberg", 21, 22, 40, false, 2}}},
                               {{Tools::CityPlan{"Kap", 31, 32, 5, true, 1}}}};
    return plan;
}

// Reads the cells through StringGrid, whose row 0 is the header, so the first data row is 1.
QStringList Row(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
        cells.append(StringGrid::Cell(grid, row, c));
    }
    return cells;
}

// Gives each data row as one comma-joined string, cut to the first columns, so that a whole grid
// is compared at once. An empty cell still leaves its comma: "00,-,1," is four columns with the
// last one empty. A grid with only its header gives an empty list.
QStringList Rows(const QTableWidget* grid, int columns) {
    QStringList rows;
    for (int r = 1; r < StringGrid::RowCount(grid); ++r) {
        rows.append(Row(grid, r).mid(0, columns).join(','));
    }
    return rows;
}

// row counts the header as StringGrid does, while the table widget's items start below it, hence
// row - 1. The result is in viewport coordinates, so the click must be sent to grid->viewport().
// Row 0 has no item here.
QPoint CellCentre(const QTableWidget* grid, int row) {
    return grid->visualItemRect(grid->item(row - 1, 0)).center();
}

} // namespace

class IslandPageTest : public QObject, WindowFixture {
    Q_OBJECT

    void StartWithArchive() {
        // The archive has to be chosen before any island is opened: without one the island check
        // refuses with text 171 and does not show its dialog.
        CopyResources();
        QVERIFY(Start());
        ChooseArchive(Archive(), QStringLiteral("Felder.tex"));
    }
    // The name may contain subfolders, as in "isl/a/Erste.scp". The full path is returned because
    // the scripted dialog has to answer with it and the panel shows it afterwards.
    QString WriteIsland(const QString& name, const Tools::IslandPlan& plan) {
        const QString path = Path(name);
        WriteAll(path, ToBytes(Tools::BuildIsland(plan)));
        return path;
    }
    // The answer must be queued before the click, since the dialog takes it while the click is
    // handled. Assigning the list drops answers left from earlier steps. An empty path counts as
    // cancel, and an answer still queued afterwards shows that no dialog was opened.
    void OpenThroughDialog(const QString& path, QPushButton* button) {
        dialogs.openAnswers = {path};
        QTest::mouseClick(button, Qt::LeftButton);
    }

  private slots:
    void init() { NewProgramFolder(); }
    void cleanup() { Release(); }

    void openingAnIslandFillsEveryGridAndPanel() {
        StartWithArchive();
        const QString island = WriteIsland("isl/Insel.scp", SettledIsland());
        // Set only so that the start folder handed to the dialog can be checked below.
        ui()->InselPathPanel->setText(Path("isl"));
        OpenThroughDialog(island, ui()->IslandCheckButton);

        QCOMPARE(dialogs.lastOpenFolder, Path("isl"));
        QCOMPARE(dialogs.lastOpenFilter, form->MainString(TextLine::FilterIslands));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(ui()->MainControl->currentWidget(), ui()->EditorSheet);
        QCOMPARE(ui()->IslandCheckPanel->text(), island);
        QCOMPARE(ui()->IslandSizePanel->text(), QStringLiteral("100"));
        QCOMPARE(ui()->StufenPanel->text(), QStringLiteral("16"));
        QCOMPARE(ui()->TileSizeSpin->value(), 8);
        // The climate number is also the row in the list: climate 3 selects row 3.
        QCOMPARE(ui()->NewTypeListBox->currentRow(), 3);
        QCOMPARE(form->state().IslandClimate, 3);

        const QString found = form->MainString(165);
        const QString missing = form->MainString(166);
        const QString none = form->MainString(167);
        // One row per group, in ascending order. Group 05 is in the archive and has a name, 21 is
        // not and shows "-" with the missing text, and 00 has a text of its own instead of
        // counting as missing.
        QCOMPARE(Rows(ui()->InselTexGrid, 3),
                 (QStringList{"00,-," + none, "05,Wiese," + found, "21,-," + missing}));
        QCOMPARE(Rows(ui()->GelaendeGrid, 4), (QStringList{"00,-,1,", "05,Wiese,2,", "21,-,1,"}));

        // The raw bytes 10 52 03, read as one little-endian number, are 0x035210: the upper 12
        // bits, 0x035, are 53 and the lower 12 bits, 0x210, are 528. The site's last value, 1,
        // comes first in the row. MiningSiteAt(7, 9, 0) gives 0, 7 and 9 the same way.
        QCOMPARE(Rows(ui()->AbbauGrid, 3), (QStringList{"1,53,528", "0,7,9"}));
        QCOMPARE(ui()->MinenOrtePanel->text(), QStringLiteral("2"));
        // A deposit kind without a name appears as "What?" and is included in the panel's count of
        // 2.
        QCOMPARE(Rows(ui()->MinenGrid, 3), (QStringList{"Salz,12.5,40", "What?,3,4"}));
        QCOMPARE(ui()->MinenBergePanel->text(), QStringLiteral("2"));
        QCOMPARE(ui()->BauOrtePanel->text(), QStringLiteral("9"));
        QCOMPARE(ui()->TierePanel->text(), QStringLiteral("4"));

        const QTableWidget* cities = ui()->StadtListenGrid;
        QCOMPARE(StringGrid::RowCount(cities), 4);
        // Grid row r belongs to CityList[r - 1], because row 0 is the header. The file position is
        // taken from here, as the plan does not state it.
        const auto& list = form->state().CityList;
        QCOMPARE(Row(cities, 1).mid(0, 4), (QStringList{"Hafen", "11", "12", "300"}));
        // The Latin-1 byte of the name has to arrive as U+00FC. The last column numbers the
        // players from 1, so both cities of the first player show 1 and Kap shows 2.
        QCOMPARE(Row(cities, 2), (QStringList{QStringLiteral("M\u00FChlberg"), "21", "22", "40",
                                              QString::number(list[1]->FilePosition), "1"}));
        QCOMPARE(Row(cities, 3)[0], QStringLiteral("Kap"));
        QCOMPARE(Row(cities, 3)[5], QStringLiteral("2"));

        const QStringList log = MemoLines(ui()->NewWriteMemo);
        // The library's progress lines, each in words.
        QCOMPARE(log.mid(0, 9),
                 (QStringList{"Counting the island's textures", "Loading the tile pictures of the map",
                              "Reading the island's size and climate", "Reading the terrain",
                              "Reading the deposits and mining sites", "Reading the plants",
                              "Reading the fields", "Looking for the warehouse", "Players: 2"}));
        QCOMPARE(log.count("Further city of the island world"), 2);

        // The editor page's button opens the same way; a second island replaces the first.
        Tools::IslandPlan plain;
        // This plan has no settlement and another width, so anything left from the first island,
        // such as its 9 buildings or tile size 8, would fail the checks below.
        plain.width = 64;
        plain.climate = 9;
        plain.tiles = {{0, 0, 1, {Tools::TileId(0x2C, 0, 0)}}};
        const QString second = WriteIsland("isl/Zwei.scp", plain);
        // Moves away from the editor sheet first, so that finding it in front afterwards is the
        // work of this second opening.
        ui()->MainControl->setCurrentWidget(ui()->MainSheet);
        OpenThroughDialog(second, ui()->ExIslandButton);
        QCOMPARE(ui()->IslandCheckPanel->text(), second);
        QCOMPARE(ui()->MainControl->currentWidget(), ui()->EditorSheet);
        QCOMPARE(ui()->IslandSizePanel->text(), QStringLiteral("64"));
        QCOMPARE(ui()->TileSizeSpin->value(), 12);
        QCOMPARE(Rows(ui()->GelaendeGrid, 3), (QStringList{"2C,Blumen,1"}));
        QCOMPARE(StringGrid::RowCount(ui()->AbbauGrid), 1);
        QCOMPARE(StringGrid::RowCount(ui()->MinenGrid), 1);
        QCOMPARE(ui()->BauOrtePanel->text(), QStringLiteral("0"));
        // Climate 9 has no row in the list. The current row and the selection are separate states
        // of a QListWidget, so both are checked.
        QCOMPARE(ui()->NewTypeListBox->currentRow(), -1);
        QVERIFY(ui()->NewTypeListBox->selectedItems().isEmpty());
        QVERIFY(MemoLines(ui()->NewWriteMemo).contains("Unknown climate: 9"));
        // Showing no climate in the list leaves the island's own.
        QCOMPARE(form->state().IslandClimate, 9);
        QCOMPARE(MemoLines(ui()->NewWriteMemo).last(), QStringLiteral("No city on the island"));
        // No city of the first island is left in the list.
        QCOMPARE(StringGrid::RowCount(ui()->StadtListenGrid), 2);
        // An empty city list keeps one blank row under the header. A row count of 2 can thus mean
        // no city or one city; CityList tells which.
        QCOMPARE(Row(ui()->StadtListenGrid, 1), (QStringList{"", "", "", "", "", ""}));
        QVERIFY(form->state().CityList.empty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void withoutAnArchiveOrAFileNothingIsOpened() {
        CopyResources();
        QVERIFY(Start());
        const QString island = WriteIsland("Insel.scp", SettledIsland());
        // A marker text: as long as it is still there, the opening did not get as far as resetting
        // the pages.
        ui()->NewWriteMemo->setPlainText("before");
        OpenThroughDialog(island, ui()->IslandCheckButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});
        QCOMPARE(dialogs.openAnswers, QStringList{island}); // the dialog was not shown
        QCOMPARE(ui()->NewWriteMemo->toPlainText(), QStringLiteral("before"));

        ChooseArchive(Archive(), QStringLiteral("Felder.tex"));
        // Drops the refusal checked above, so that the final check sees only messages from the
        // cancelled and the absent file.
        dialogs.messages.clear();
        OpenThroughDialog(QString(), ui()->IslandCheckButton); // cancelled
        QCOMPARE(ui()->NewWriteMemo->toPlainText(), QStringLiteral("before"));
        QVERIFY(ui()->IslandCheckPanel->text().isEmpty());

        // A file that is not there: the pages are reset, nothing is read, no message.
        ui()->OldIDPanel->setText("05");
        // The path is shown although nothing could be read, while the size stays empty. The group
        // ID set just before must be gone, which proves the reset.
        OpenThroughDialog(Path("weg.scp"), ui()->IslandCheckButton);
        QVERIFY(ui()->NewWriteMemo->toPlainText().isEmpty());
        QVERIFY(ui()->OldIDPanel->text().isEmpty());
        QCOMPARE(ui()->IslandCheckPanel->text(), Path("weg.scp"));
        QVERIFY(ui()->IslandSizePanel->text().isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void clicksPickAGroupAndACity() {
        StartWithArchive();
        form->resize(1366, 768);
        form->show();
        // The clicks below use cell rectangles, so the window has to be shown and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        QTableWidget* textures = ui()->InselTexGrid;

        // A texture list of one row offers nothing to pick.
        Tools::IslandPlan one;
        one.tiles = {{0, 0, 1, {Tools::TileId(0x05, 0, 0)}}};
        OpenThroughDialog(WriteIsland("Eins.scp", one), ui()->IslandCheckButton);
        // Header plus one group, 05. The click on that row must leave the ID panel empty.
        QCOMPARE(StringGrid::RowCount(textures), 2);
        QTest::mouseClick(textures->viewport(), Qt::LeftButton, {}, CellCentre(textures, 1));
        QVERIFY(ui()->OldIDPanel->text().isEmpty());

        OpenThroughDialog(WriteIsland("Insel.scp", SettledIsland()), ui()->IslandCheckButton);
        // Row 3 is the third group in ascending order: 00, 05, 21.
        QTest::mouseClick(textures->viewport(), Qt::LeftButton, {}, CellCentre(textures, 3));
        QCOMPARE(ui()->OldIDPanel->text(), QStringLiteral("21"));
        // The terrain page's list picks its own row.
        ui()->PageControl3->setCurrentWidget(ui()->GelaendeSheet);
        QTableWidget* terrain = ui()->GelaendeGrid;
        // A different row from the click before: 05 can only come from this grid's row 2, not from
        // the row still picked in the texture list.
        QTest::mouseClick(terrain->viewport(), Qt::LeftButton, {}, CellCentre(terrain, 2));
        QCOMPARE(ui()->OldIDPanel->text(), QStringLiteral("05"));

        ui()->PageControl3->setCurrentWidget(ui()->BuildingSheet);
        QTableWidget* cities = ui()->StadtListenGrid;
        QTest::mouseClick(cities->viewport(), Qt::LeftButton, {}, CellCentre(cities, 2));
        QCOMPARE(form->state().CurrentCity, form->state().CityList[1].get());
        // Below the last row (no row under the mouse) the city stays.
        QTest::mouseClick(cities->viewport(), Qt::LeftButton, {},
                          QPoint(5, cities->viewport()->height() - 2));
        QCOMPARE(form->state().CurrentCity, form->state().CityList[1].get());
    }

    // The file ties no building to a city: the building grid lists every building entry of
    // the island, named and sized from Buildings.txt, under a heading that says so. Sorted
    // by name, a click on a city still picks that city.
    void theBuildingGridListsTheIslandsBuildings() {
        CopyResources();
        QFile buildings(Path("Buildings.txt"));
        QVERIFY(buildings.open(QIODevice::Append));
        buildings.write("1001,23,9,Test House;stands anywhere\n");
        buildings.close();
        QVERIFY(Start());
        ChooseArchive(Archive(), QStringLiteral("Felder.tex"));
        form->resize(1366, 768);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        OpenThroughDialog(WriteIsland("Insel.scp", SettledIsland()), ui()->IslandCheckButton);
        ui()->PageControl3->setCurrentWidget(ui()->BuildingSheet);

        const QString notFound = form->MainString(TextLine::BuildingNotFound);
        const QStringList rows = Rows(ui()->BuildingGrid, 7);
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows[0], notFound + ",1000,0,0,1,1,1");
        // Rotation 1 is odd: dx the tens, dy the ones.
        QCOMPARE(rows[1], QStringLiteral("Test House,1001,3,5,2,3,2"));
        QCOMPARE(rows[5], notFound + ",1000,0,0,1,1,6");
        QCOMPARE(rows[6], QStringLiteral("Test House,1001,3,5,2,3,7"));
        auto* heading = form->findChild<QLabel*>(QStringLiteral("BuildingsHeadingLabel"));
        QVERIFY(heading != nullptr && heading->isVisible());
        QCOMPARE(heading->text(), form->MainString(TextLine::BuildingsHeading));
        QCOMPARE(ui()->StadtListenLabel->text(), form->MainString(TextLine::CitiesCaption));

        auto* cities = static_cast<StringGridTable*>(ui()->StadtListenGrid);
        cities->sortRows(0, Qt::AscendingOrder); // Hafen, Kap, Mühlberg
        QCOMPARE(StringGrid::Cell(cities, 3, 0), QStringLiteral("M\u00FChlberg"));
        QTest::mouseClick(cities->viewport(), Qt::LeftButton, {}, CellCentre(cities, 3));
        QCOMPARE(form->state().CurrentCity, form->state().CityList[1].get());
    }

    void doubleClickInTheIslandListOpensThatIsland() {
        StartWithArchive();
        WriteIsland("isl/a/Erste.scp", SettledIsland());
        Tools::IslandPlan other;
        other.width = 40;
        const QString second = WriteIsland("isl/b/Zweite.scp", other);
        dialogs.folderAnswers = {Path("isl")};
        QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
        form->resize(1366, 768);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui()->PageControl1->setCurrentWidget(ui()->InselStatSheet);

        QPlainTextEdit* memo = ui()->InselMemo;
        QTextCursor line(memo->document()->findBlockByNumber(1));
        const QPoint where = memo->cursorRect(line).center() + QPoint(2, 0);
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(ui()->IslandCheckPanel->text(), second);
        QCOMPARE(ui()->IslandSizePanel->text(), QStringLiteral("40"));
        QCOMPARE(ui()->MainControl->currentWidget(), ui()->EditorSheet);
        QVERIFY(dialogs.messages.isEmpty());
    }

#ifdef QUARNITE_CLI
    void demoIslandsShowWhatTheCommandLinePrints() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        CopyResources();
        QVERIFY(Start());
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QDirIterator it(Path("demo/Islands"), {"*.scp"}, QDir::Files, QDirIterator::Subdirectories);
        int islands = 0;
        while (it.hasNext()) {
            const QString island = it.next();
            ++islands;
            OpenThroughDialog(island, ui()->IslandCheckButton);
            QProcess cli;
            cli.start(QStringLiteral(QUARNITE_CLI), {"island", island, "--archive", Path("demo/Felder.tex")});
            QVERIFY(cli.waitForFinished(60000));
            QCOMPARE(cli.exitCode(), 0);
            const QJsonObject o = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();

            QCOMPARE(ui()->IslandSizePanel->text(), QString::number(o["width"].toInt()));
            QCOMPARE(ui()->StufenPanel->text(), QString::number(o["blockCount"].toInt()));
            QCOMPARE(ui()->MinenOrtePanel->text(), QString::number(o["miningSiteCount"].toInt()));
            QCOMPARE(ui()->MinenBergePanel->text(), QString::number(o["depositCount"].toInt()));
            QCOMPARE(ui()->BauOrtePanel->text(), QString::number(o["buildings"].toInt()));
            QCOMPARE(ui()->TierePanel->text(), QString::number(o["animals"].toInt()));
            QStringList textures;
            for (const QJsonValue& v : o["textures"].toArray()) {
                const QJsonObject t = v.toObject();
                textures.append(t["group"].toString() + "," +
                                (t["name"].isNull() ? "-" : t["name"].toString()) + "," +
                                QString::number(t["tiles"].toInt()));
            }
            QCOMPARE(Rows(ui()->GelaendeGrid, 3), textures);
            QStringList deposits;
            for (const QJsonValue& v : o["deposits"].toArray()) {
                const QJsonObject d = v.toObject();
                deposits.append(d["name"].toString() + "," + QString::number(d["across"].toDouble()) + "," +
                                QString::number(d["down"].toDouble()));
            }
            QCOMPARE(Rows(ui()->MinenGrid, 3), deposits);
            QCOMPARE(StringGrid::RowCount(ui()->AbbauGrid) - 1, o["miningSites"].toArray().size());
            QStringList cities;
            for (const QJsonValue& v : o["cities"].toArray()) {
                const QJsonObject c = v.toObject();
                cities.append(c["name"].toString() + "," + QString::number(c["player"].toInt()));
            }
            QStringList shown;
            for (int r = 1; r <= static_cast<int>(cities.size()); ++r) {
                shown.append(StringGrid::Cell(ui()->StadtListenGrid, r, 0) + "," +
                             StringGrid::Cell(ui()->StadtListenGrid, r, 5));
            }
            QCOMPARE(shown, cities);
            // The same progress: the command line's lines are the library's events word for
            // word, and the memo shows each event in the window's words.
            TexGlobals::State opened;
            QVERIFY(InselStuff::LoadIslandFile(opened, QtPathText::LocalPath(island)));
            const IslandViews::IslandReport report =
                IslandViews::OpenIsland(opened, QtPathText::LocalPath(island), true);
            QStringList lines;
            QStringList shownLog;
            for (const TexGlobals::IslandProgress& event : report.log) {
                lines.append(QString::fromStdString(TexGlobals::IslandProgressLine(event)));
                shownLog.append(form->ProgressLineText(event));
            }
            QStringList printed;
            for (const QJsonValue& v : o["log"].toArray()) {
                printed.append(v.toString());
            }
            QCOMPARE(printed, lines);
            QCOMPARE(MemoLines(ui()->NewWriteMemo), shownLog);
        }
        QCOMPARE(islands, 3);
        QVERIFY(dialogs.messages.isEmpty());
    }
#endif
};

// Supplies main() with the application object and runs the slots. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(IslandPageTest)
#include "test_island_page.moc"
