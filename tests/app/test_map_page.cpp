// Island map tests: the tile pictures of the open island, the map as MyCanvas paints
// it, the tile size, full view, map kinds, mark colours, the tile under the mouse,
// zooming and panning, and saving the map as a PNG file behind a progress dialog.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/picture_adapter.h"
#include "app/text_lines.h"
#include "app/tform1.h"
#include "app/widgets/map_canvas.h"
#include "imaging/bmp_writer.h"
#include "inselstuff/island_colours.h"
#include "tools/demo_workspace.h"
#include "ui_tform1.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Drives the real main window through its map page and checks the result as pixels, scroll
// positions, status texts and files. Most tests fill the layers of form->state().IslandGrid, let
// ShowIsland() put an island in the window, call DrawIslandMap() and then compare
// islandMapPicture(), which returns the requested part of the map. Tiles and marks must be in
// place before the island is shown, since the map keeps what it drew until the next one. File and
// colour dialogs take their answers from the fixture's dialogs object, so a test queues an answer
// before the click that uses it.
constexpr QRgb White = 0xFFFFFFFFu;

// How many pixels of the picture inside rect have colour.
int CountColour(const QImage& picture, const QRect& rect, QRgb colour) {
    // Both qRgb() and RGB32 pixels carry an alpha of 255, so whole QRgb values can be compared
    // once the picture is in this format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <=. An
    // 8 x 8 rectangle at (24, 40) runs over x 24..31 and y 40..47, 64 pixels. The rectangle has to
    // lie inside the picture.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            n += rgb.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace

class MapPageTest : public QObject, WindowFixture {
    Q_OBJECT

    QSpinBox* Spin() const { return ui()->TileSizeSpin; }

    // Puts an island of the given width into the window the way opening one leaves it:
    // the panels, then the map steps in their order.
    void ShowIsland(int width) {
        // Lines left from an earlier island would otherwise mix with the tile report that tests
        // read from this memo.
        ui()->GridMemo->clear();
        ui()->IslandCheckPanel->setText(Path("island.scp"));
        ui()->IslandSizePanel->setText(QString::number(width));
        ui()->TexturePathPanel->setText(Path("GFXImages"));
        // Neither step puts the new map on show: the caller follows with DrawIslandMap() or a
        // click on FullViewButton.
        form->CreateIslandMap();
        form->GetTexturesForTheGrid();
    }

    void WriteTile(const char* name, const QImage& picture) {
        QDir().mkpath(Path("GFXImages"));
        Imaging::WriteBmp24File(Path(QStringLiteral("GFXImages/") + QLatin1String(name)).toStdString(),
                                PictureAdapter::FromQImage(picture));
    }

    // One flat colour stays exact when it is scaled or turned, so a test can count its pixels at
    // any tile size: 64 for a cell at size 8. 42 is also the largest tile size the map allows.
    static QImage Solid(QRgb colour) {
        QImage picture(42, 42, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }

    // Across and Down are in cells, not pixels, and may be fractions. The list takes ownership of
    // the record. Pass DepositList for a deposit, which covers one cell, or MineList for a mine,
    // which covers 2 x 3 cells in the test that counts them.
    void AddMark(std::vector<std::unique_ptr<TexGlobals::MineRecord>>& list, float across, float down,
                 uint8_t orientation = 0) {
        auto record = TexGlobals::NewMineRecord();
        record->Across = across;
        record->Down = down;
        record->Orientation = orientation;
        list.push_back(std::move(record));
    }

    // Shows the window on the map page with an island of the given width drawn at tileSize.
    void ShowMapWindow(int width, int tileSize) {
        form->resize(1340, 720);
        form->show();
        // A failed check in a helper returns from the helper only. The test is marked as failed,
        // but its remaining lines still run.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        // The size is set while no island is open, so nothing is drawn until DrawIslandMap()
        // below.
        Spin()->setValue(tileSize);
        ShowIsland(width);
        form->DrawIslandMap();
        // The scroll range follows the new canvas size only once the layout has been processed,
        // and a scroll value set before that would be clamped to 0. The map must therefore be
        // wider than the viewport, or this wait times out.
        QTRY_VERIFY(ui()->CanvasScroller->horizontalScrollBar()->maximum() > 0);
    }

    QPoint ScrollPosition() const {
        return {ui()->CanvasScroller->horizontalScrollBar()->value(),
                ui()->CanvasScroller->verticalScrollBar()->value()};
    }

    // The map cell (row, column) under a point of the scroll area's viewport.
    QPoint CellUnder(const QPoint& inView) const {
        // mapFrom() includes the current scroll offset, so the same view point gives a new map
        // point after each scroll or zoom. The division drops the rest: map point (387, 291) at
        // size 10 is cell (38, 29). A shift that stays inside one cell goes unnoticed.
        const QPoint onMap = ui()->MyCanvas->mapFrom(ui()->CanvasScroller->viewport(), inView);
        return {onMap.x() / Spin()->value(), onMap.y() / Spin()->value()};
    }

    // The point is in canvas coordinates, not viewport ones. A delta of 120 is one notch of an
    // ordinary wheel. sendEvent() delivers at once, so the new tile size can be read as soon as
    // this returns.
    void Wheel(const QPoint& at, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWheelEvent event(at, ui()->MyCanvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ui()->MyCanvas, &event);
    }

  private slots:
    // Runs before each test and before each data row, so every one starts with its own program
    // folder and a freshly started window. The resources are copied before Start().
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
    }
    void cleanup() { Release(); }

    void tilePicturesAreCheckedAndDrawnWhereTheirCellsLie() {
        WriteTile("1A2C.bmp", Solid(qRgb(10, 200, 30)));
        auto& grid = *form->state().IslandGrid;
        grid.TileTexture[3][5] = 0x1A2C;
        grid.TileTexture[4][5] = 0x1A30; // no file
        grid.TileTexture[5][5] = 0x1A30;
        Spin()->setValue(8);
        ShowIsland(100);
        form->DrawIslandMap();

        const QString folder = Path("GFXImages");
        // Missing files are named once each and counted as files, not as cells.
        QCOMPARE(MemoLines(ui()->GridMemo),
                 (QStringList{folder + "/1A2C.bmp ok", form->MainString(261) + "1",
                              form->MainString(263).trimmed() + " " + folder + "/1A30.bmp",
                              form->MainString(TextLine::TileFilesMissing).arg(1),
                              form->MainString(264) + ui()->TexturePathButton->text()}));
        QCOMPARE(form->islandMapSide(), 800);
        QCOMPARE(ui()->MyCanvas->size(), QSize(800, 800));
        const QImage map = form->islandMapPicture(QRect(0, 0, 800, 800));
        QCOMPARE(CountColour(map, QRect(24, 40, 8, 8), qRgb(10, 200, 30)), 64);
        QCOMPARE(CountColour(map, QRect(0, 0, 800, 800), White), 800 * 800 - 64);
    }

    void theCanvasPaintsTheVisiblePartOfALargeMap() {
        // Neither tile uses a full 255, so the search for pure red at the end can find only the
        // deposit mark.
        WriteTile("0500.bmp", Solid(qRgb(200, 0, 0)));
        WriteTile("0504.bmp", Solid(qRgb(0, 0, 200)));
        auto& grid = *form->state().IslandGrid;
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 60; ++c) {
                grid.TileTexture[r][c] = (r + c) % 3 == 0 ? 0x0504 : 0x0500;
                grid.TileRotation[r][c] = static_cast<uint8_t>(c % 4);
            }
        }
        // At 42 pixels a tile this position is about (1281, 1302), some 80 pixels right of and 70
        // below the corner the view is scrolled to.
        AddMark(form->state().DepositList, 30.5f, 31.0f);
        form->resize(1340, 720);
        form->show();
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        Spin()->setValue(42);
        ShowIsland(60);
        form->DrawIslandMap();
        QCOMPARE(ui()->MyCanvas->size(), QSize(2520, 2520));

        // Scrolled into the middle, the window shows that part of the map.
        QScrollArea* scroller = ui()->CanvasScroller;
        // 60 tiles of 42 pixels make 2520. The range has to grow past the scroll values set next,
        // or they would be clamped.
        QTRY_VERIFY(scroller->horizontalScrollBar()->maximum() > 1000);
        scroller->horizontalScrollBar()->setValue(1200);
        scroller->verticalScrollBar()->setValue(1234);
        QWidget* viewport = scroller->viewport();
        // The viewport's rectangle in map coordinates; its top left corner equals the two scroll
        // values.
        const QRect shown(ui()->MyCanvas->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        QCOMPARE(shown.topLeft(), QPoint(1200, 1234));
        // QImage's comparison fails when the formats differ, even with equal pixels, so the
        // grabbed picture is brought to RGB32 first.
        const QImage onScreen = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.copy(0, 0, shown.width(), shown.height()), form->islandMapPicture(shown));
        QVERIFY(CountColour(onScreen, onScreen.rect(), qRgb(255, 0, 0)) > 0); // the deposit lies in view
    }

    void fitIslandTakesTheLargestTileSizeThatFitsTheView_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("window");
        QTest::newRow("width 10: the largest tile size") << 10 << QSize(1280, 720);
        QTest::newRow("width 60 at 1280 x 720") << 60 << QSize(1280, 720);
        QTest::newRow("width 60 at 1920 x 1080") << 60 << QSize(1920, 1080);
        QTest::newRow("width 400: the smallest, though it does not fit") << 400 << QSize(1280, 720);
    }
    void fitIslandTakesTheLargestTileSizeThatFitsTheView() {
        QFETCH(int, width);
        QFETCH(QSize, window);
        form->resize(window);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        Spin()->setValue(20);
        ShowIsland(width);
        form->DrawIslandMap();
        QTest::mouseClick(ui()->FullViewButton, Qt::LeftButton);
        const int t = Spin()->value();
        QCOMPARE(form->islandMapSide(), width * t);
        // The whole map lies in the view without scroll bars; one size more would not.
        QApplication::processEvents();
        const QSize room = ui()->CanvasScroller->maximumViewportSize();
        const int shorter = std::min(room.width(), room.height());
        QVERIFY2(room.width() > 300 && room.height() > 200,
                 qPrintable(QString("%1 x %2").arg(room.width()).arg(room.height())));
        if (width * 2 <= shorter) {
            QVERIFY(width * t <= shorter);
            QVERIFY(t == 42 || width * (t + 1) > shorter);
            QTRY_VERIFY(!ui()->CanvasScroller->horizontalScrollBar()->isVisible());
            QVERIFY(!ui()->CanvasScroller->verticalScrollBar()->isVisible());
        } else {
            QCOMPARE(t, 2);
        }
        if (width == 10) {
            QCOMPARE(t, 42);
        }
    }

    void withoutAnIslandDrawingRequestsDoNothing() {
        const int before = Spin()->value();
        QTest::mouseClick(ui()->FullViewButton, Qt::LeftButton);
        QCOMPARE(Spin()->value(), before);
        ui()->FruchtRadio->click();
        // An answer is queued so that the colour panel gets as far as picking a new colour, the
        // point at which a redraw would be asked for.
        dialogs.colourAnswers = {QColor(0, 0, 255)};
        QTest::mouseClick(ui()->MinenColPanel, Qt::LeftButton);
        Spin()->setValue(5);
        QVERIFY(dialogs.messages.isEmpty());
        // With no island the map is a blank square of 400 pixels, whatever the tile size: 5 here
        // changes nothing.
        QCOMPARE(form->islandMapSide(), 400);
        QCOMPARE(CountColour(form->islandMapPicture(QRect(0, 0, 400, 400)), QRect(0, 0, 400, 400), White),
                 400 * 400);
    }

    void radiosAndColourPanelsRedrawTheMap() {
        auto& state = form->state();
        // Fertility and height get different values in the same cell, so each map kind can be told
        // by the colour it gives to that one cell.
        state.IslandGrid->TileFertility[2][3] = 9;
        state.IslandGrid->TileHeight[2][3] = 100;
        AddMark(state.DepositList, 1.0f, 1.0f);
        AddMark(state.MineList, 5.0f, 5.0f, 1);
        Spin()->setValue(8);
        ShowIsland(10);
        form->DrawIslandMap();
        const QRect whole(0, 0, 80, 80);
        // The deposit covers one cell of 8 * 8 = 64 pixels in red. The mine, in magenta, covers 2
        // x 3 cells, 384 pixels.
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(255, 0, 0)), 64);
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(255, 0, 255)), 2 * 3 * 64);

        // The answers are used in order, one per click. An invalid QColor is what Qt's colour
        // dialog returns on Cancel.
        dialogs.colourAnswers = {QColor(0, 0, 255), QColor(0, 255, 0), QColor()};
        // MinenColPanel sets the colour of the DepositList marks and AbbauColPanel that of the
        // MineList marks, as the counts of 64 and 384 below show.
        QTest::mouseClick(ui()->MinenColPanel, Qt::LeftButton);
        QTest::mouseClick(ui()->AbbauColPanel, Qt::LeftButton);
        QTest::mouseClick(ui()->AbbauColPanel, Qt::LeftButton); // cancelled: stays green
        QImage map = form->islandMapPicture(whole);
        QCOMPARE(CountColour(map, whole, qRgb(0, 0, 255)), 64);
        QCOMPARE(CountColour(map, whole, qRgb(0, 255, 0)), 2 * 3 * 64);
        QCOMPARE(CountColour(map, whole, qRgb(255, 0, 0)), 0);

        const InselStuff::IslandColours& colours = InselStuff::IslandColourTables();
        ui()->FruchtRadio->click();
        const InselStuff::Rgb f9 = colours.FertilityColours[9];
        // Cell [2][3] at size 8 lies at (16, 24). All 64 pixels take entry 9 of the fertility
        // table, the cell's own value.
        QCOMPARE(CountColour(form->islandMapPicture(whole), QRect(16, 24, 8, 8), qRgb(f9.r, f9.g, f9.b)), 64);
        ui()->HeightRadio->click();
        const InselStuff::Rgb h100 = colours.HeightColours[100];
        QCOMPARE(
            CountColour(form->islandMapPicture(whole), QRect(16, 24, 8, 8), qRgb(h100.r, h100.g, h100.b)),
            64);
        ui()->BmpRadio->click();
        // Back on the texture map the deposit is still blue: picked mark colours outlast a change
        // of map kind.
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(0, 0, 255)), 64);
    }

    void aClickShowsTheTileAndControlWheelZoomsInGrowingSteps() {
        Spin()->setValue(8);
        // The position panels are filled on the release, and no island is needed for it. 95 / 8 =
        // 11 is the row and 17 / 8 = 2 the column.
        QTest::mouseRelease(ui()->MyCanvas, Qt::LeftButton, {}, QPoint(95, 17));
        QCOMPARE(ui()->PosXPanel->text(), QStringLiteral("11"));
        QCOMPARE(ui()->PosYPanel->text(), QStringLiteral("2"));

        // x1.25 rounded and at least one pixel a step, within 2..42.
        Wheel(QPoint(10, 10), 120);
        QCOMPARE(Spin()->value(), 10);
        // Two notches are two rounded steps, not one step of 1.25 squared: 10 goes to 12.5,
        // rounded to 13, and then to 16.25, rounded to 16.
        Wheel(QPoint(10, 10), 240);
        QCOMPARE(Spin()->value(), 16);
        // Zooming out divides by the same factor: 16 / 1.25 = 12.8, rounded to 13. So one notch in
        // and one out need not return to the same size.
        Wheel(QPoint(10, 10), -120);
        QCOMPARE(Spin()->value(), 13);
        Wheel(QPoint(10, 10), 120, Qt::NoModifier); // plain wheel scrolls
        QCOMPARE(Spin()->value(), 13);
        Wheel(QPoint(10, 10), 60); // half a notch waits for the other half
        QCOMPARE(Spin()->value(), 13);
        Wheel(QPoint(10, 10), 60);
        QCOMPARE(Spin()->value(), 16);
        // The steps are 20, 25, 31 and 39; the fifth would be 49 and stops at the limit of 42.
        Wheel(QPoint(10, 10), 120 * 5);
        QCOMPARE(Spin()->value(), 42);
        Spin()->setValue(3);
        // The first notch gives 2.4, rounded to 2, and the other two stay at the lower limit.
        Wheel(QPoint(10, 10), -120 * 3);
        QCOMPARE(Spin()->value(), 2);
        Spin()->setValue(2);
        Wheel(QPoint(10, 10), 120);
        QCOMPARE(Spin()->value(), 3);
    }

    void zoomingKeepsTheCellUnderTheMouse() {
        ShowMapWindow(100, 10);
        QScrollArea* scroller = ui()->CanvasScroller;
        scroller->horizontalScrollBar()->setValue(230);
        scroller->verticalScrollBar()->setValue(170);
        // A point of the view, and the cell under it, through zooms in and out.
        const QPoint inView(157, 121);
        // Taken once, before the first zoom. The later checks compare with this same cell, so
        // small drifts that add up over the steps would show as well.
        const QPoint cell = CellUnder(inView);
        QCOMPARE(cell, QPoint((230 + 157) / 10, (170 + 121) / 10));
        // From size 10 the sizes run 13, 20, 16, 8, 20, none of them at a limit, so each round
        // really zooms.
        for (const int notches : {1, 2, -1, -3, 4}) {
            // Worked out anew in each round: the zoom resizes and scrolls the canvas, so the same
            // mouse position falls on another canvas point.
            const QPoint onMap = ui()->MyCanvas->mapFrom(scroller->viewport(), inView);
            const int before = Spin()->value();
            Wheel(onMap, 120 * notches);
            // If the size stayed the same, the check of the cell below would pass without proving
            // anything.
            QVERIFY2(Spin()->value() != before, qPrintable(QString::number(notches)));
            QCOMPARE(form->islandMapSide(), 100 * Spin()->value());
            QCOMPARE(CellUnder(inView), cell);
        }

        // Ctrl+plus and Ctrl+minus zoom at the mouse over the map ...
        form->activateWindow();
        // Keyboard shortcuts work only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseMove(ui()->MyCanvas, ui()->MyCanvas->mapFrom(scroller->viewport(), inView));
        int before = Spin()->value();
        QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(Spin()->value() < before);
        QCOMPARE(CellUnder(inView), cell);
        // ... and at the middle of the view with the mouse elsewhere.
        QTest::mouseMove(ui()->FullViewButton);
        // The canvas drops its hover position when it learns that the mouse has left, which can
        // take a turn of the event loop. Until then the key would still zoom at the old mouse
        // point.
        QTRY_VERIFY(!ui()->MyCanvas->hoverPosition());
        const QPoint middle = scroller->viewport()->rect().center();
        const QPoint middleCell = CellUnder(middle);
        before = Spin()->value();
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(Spin()->value() > before);
        QCOMPARE(CellUnder(middle), middleCell);
    }

    void draggingWithTheMiddleButtonOrSpaceAndLeftPans() {
        ShowMapWindow(100, 20);
        QScrollArea* scroller = ui()->CanvasScroller;
        scroller->horizontalScrollBar()->setValue(400);
        scroller->verticalScrollBar()->setValue(300);
        MapCanvas* canvas = ui()->MyCanvas;
        // A marker text that no click writes. If it is still there at the end, neither drag was
        // taken as a click.
        ui()->PosXPanel->setText(QStringLiteral("-"));

        // The map follows the mouse: dragging it left and up shows more to the right and below.
        QPoint at = canvas->mapFrom(scroller->viewport(), QPoint(200, 200));
        // View point (200, 200) is canvas point (600, 500) here. Moving by (-50, -40) scrolls by
        // the opposite amount, from (400, 300) to (450, 340).
        QTest::mousePress(canvas, Qt::MiddleButton, {}, at);
        QTest::mouseMove(canvas, at + QPoint(-50, -40));
        // The drag has moved the canvas under the mouse, so the release point is mapped again.
        // View point (150, 160) is once more canvas point (600, 500), and the release adds no
        // further movement.
        at = canvas->mapFrom(scroller->viewport(), QPoint(150, 160));
        QTest::mouseRelease(canvas, Qt::MiddleButton, {}, at);
        QCOMPARE(ScrollPosition(), QPoint(450, 340));

        // Space held over the map makes the left button pan.
        at = canvas->mapFrom(scroller->viewport(), QPoint(100, 100));
        // The mouse has to be over the map first, because the key goes to the window and counts
        // for the canvas only while the mouse is there.
        QTest::mouseMove(canvas, at);
        QTest::keyPress(form.get(), Qt::Key_Space);
        QVERIFY(canvas->spaceHeld());
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        // Dragging right and down lowers the scroll values: (450, 340) minus (30, 25) is (420,
        // 315).
        QTest::mouseMove(canvas, at + QPoint(30, 25));
        at = canvas->mapFrom(scroller->viewport(), QPoint(130, 125));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
        QTest::keyRelease(form.get(), Qt::Key_Space);
        QVERIFY(!canvas->spaceHeld());
        QCOMPARE(ScrollPosition(), QPoint(420, 315));
        // Neither drag was a click on a tile.
        QCOMPARE(ui()->PosXPanel->text(), QStringLiteral("-"));

        // Without Space a left click picks the tile and leaves the view where it is.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(450, 330));
        QCOMPARE(ui()->PosXPanel->text(), QStringLiteral("22"));
        QCOMPARE(ui()->PosYPanel->text(), QStringLiteral("16"));
        QCOMPARE(ScrollPosition(), QPoint(420, 315));
    }

    void theStatusLineNamesTheCellUnderTheMouse() {
        MapCanvas* canvas = ui()->MyCanvas;
        // No island: nothing to say.
        form->resize(1340, 720);
        form->show();
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        QTest::mouseMove(canvas, QPoint(50, 50));
        QCOMPARE(ui()->MapStatusLabel->text(), QString());

        auto sand = std::make_unique<TexGlobals::TextureRecord>();
        sand->ID = 0x0A;
        sand->Name = std::string("Sand");
        form->state().TextureList.push_back(std::move(sand));
        auto& grid = *form->state().IslandGrid;
        grid.TileTexture[12][40] = 0x0A24;
        grid.TileRotation[12][40] = 1;
        grid.TileHeight[12][40] = 3;
        grid.TileFertility[12][40] = 2;
        grid.TileTexture[13][40] = 0x3F00;
        ShowMapWindow(120, 8);
        QTest::mouseMove(canvas, QPoint(12 * 8 + 3, 40 * 8 + 7));
        QCOMPARE(ui()->MapStatusLabel->text(),
                 QStringLiteral("x 12, y 40 · tile 0x0A24 · group 0A Sand · rotation 1 · height 3 · "
                                "fertility 2"));
        QTest::mouseMove(canvas, QPoint(13 * 8, 40 * 8));
        QCOMPARE(ui()->MapStatusLabel->text(),
                 QStringLiteral("x 13, y 40 · tile 0x3F00 · group 3F (not in "
                                "the archive) · rotation 0 · height 0 · fertility 0"));
        // The same cell after a zoom, read at its new place.
        Spin()->setValue(16);
        ui()->CanvasScroller->horizontalScrollBar()->setValue(0);
        ui()->CanvasScroller->verticalScrollBar()->setValue(400);
        QTest::mouseMove(canvas, QPoint(12 * 16 + 15, 40 * 16));
        QVERIFY(ui()->MapStatusLabel->text().startsWith(QStringLiteral("x 12, y 40 · tile 0x0A24")));
        // Off the map the line is empty.
        QTest::mouseMove(ui()->FullViewButton);
        QTRY_COMPARE(ui()->MapStatusLabel->text(), QString());
    }

    void aTypedTileSizeKeepsTheCellInTheMiddle() {
        ShowMapWindow(100, 10);
        QScrollArea* scroller = ui()->CanvasScroller;
        scroller->horizontalScrollBar()->setValue(310);
        scroller->verticalScrollBar()->setValue(260);
        const QPoint middle = scroller->viewport()->rect().center();
        // The size goes up, down and up again from 10, and each result is compared with this first
        // cell, so errors cannot build up unseen.
        const QPoint cell = CellUnder(middle);
        // Typed: the spin box's value changes without a zoom step or an anchor. (At every size
        // here the map is large enough for the view to put that cell in its middle.)
        for (const int typed : {23, 12, 16}) {
            Spin()->setValue(typed);
            QCOMPARE(form->islandMapSide(), 100 * typed);
            QCOMPARE(CellUnder(middle), cell);
        }
    }

    void theSaveButtonWritesTheMapBehindAProgressDialogAndSaysWhere() {
        WriteTile("0A2C.bmp", Solid(qRgb(1, 2, 3)));
        form->state().IslandGrid->TileTexture[1][2] = 0x0A2C;
        Spin()->setValue(6);
        ShowIsland(12);
        form->DrawIslandMap();
        bool modalDialog = false;
        // The hook is handed the progress dialog while the save is under way. It keeps a reference
        // to modalDialog, so it must not be called after this function has returned. The flag
        // stays false if the hook is never called.
        form->setMapSaveHook([&](QProgressDialog& progress) {
            modalDialog = progress.objectName() == QStringLiteral("SaveMapProgress") &&
                          progress.isVisible() && progress.windowModality() != Qt::NonModal;
        });
        dialogs.saveAnswers = {Path("map.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QVERIFY(modalDialog);
        // The file can be read straight away, because the whole save runs inside the click.
        const QImage saved(Path("map.png"), "png");
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), form->islandMapPicture(QRect(0, 0, 72, 72)));
        // Cell [1][2] at tile size 6 starts at (6, 12) and has 36 pixels.
        QCOMPARE(CountColour(saved, QRect(6, 12, 6, 6), qRgb(1, 2, 3)), 36);
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Saved the map (72 x 72 pixels) to ") +
                                               QDir::toNativeSeparators(Path("map.png"))});
        QVERIFY(!form->findChild<QProgressDialog*>(QStringLiteral("SaveMapProgress")));
        // Suggested: island, kind and tile size, beside the island, then where the last map went.
        QCOMPARE(dialogs.lastSaveSuggestion, Path("island-texture-6.png"));
        // The folder is made first because saving into a missing folder fails instead of creating
        // it.
        QDir().mkpath(Path("maps"));
        ui()->HeightRadio->click();
        dialogs.saveAnswers = {Path("maps/first.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QCOMPARE(dialogs.lastSaveSuggestion, Path("island-height-6.png"));
        // An empty path is a cancelled file dialog. The suggestion is recorded all the same, and
        // it shows that only the folder of the last save is kept: the file name is built anew, not
        // taken from first.png.
        dialogs.saveAnswers = {QString()};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QCOMPARE(dialogs.lastSaveSuggestion, Path("maps/island-height-6.png"));
    }

    void aCancelledSaveLeavesNoFileAndAFailedOneSaysWhy() {
        Spin()->setValue(20);
        ShowIsland(100);
        form->DrawIslandMap();
        // A folder of its own, so that the listing below shows nothing but what the save left
        // behind, hidden partial files included.
        QDir().mkpath(Path("out"));
        // The user presses Cancel as soon as the dialog shows.
        form->setMapSaveHook([](QProgressDialog& progress) {
            // findChild() returns the first push button of the progress dialog, its Cancel button.
            QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        });
        dialogs.saveAnswers = {Path("out/map.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QCOMPARE(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(dialogs.messages, QStringList());

        // A folder that is not there: the writer's error, as every handler shows errors.
        form->setMapSaveHook({});
        dialogs.saveAnswers = {Path("missing/map.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(QStringLiteral("missing/map.png")),
                 qPrintable(dialogs.messages[0]));
        QVERIFY(!QFileInfo::exists(Path("missing/map.png")));
    }

    // Closing the window during a save cancels the save (no file is left) and then
    // closes; a second Save meanwhile says that one is running.
    void closingDuringASaveCancelsItThenCloses() {
        Spin()->setValue(20);
        ShowIsland(100);
        form->DrawIslandMap();
        form->show();
        // The default island folder holds no islands, which is said once the window is drawn.
        QTRY_VERIFY(!dialogs.messages.isEmpty());
        // The start-up message must arrive before this line. If it came later, it would stand in
        // the list that is compared with the single expected message.
        dialogs.messages.clear();
        QDir().mkpath(Path("out"));
        form->setMapSaveHook([this](QProgressDialog&) {
            // The modal progress dialog keeps mouse input from the main window, so the button is
            // triggered directly. This comes before close(), while the first save is still
            // running.
            ui()->SaveMapButton->click();
            form->close();
        });
        dialogs.saveAnswers = {Path("out/map.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("A map is being saved. Wait until it is done, or cancel it.")});
        QCOMPARE(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The window may close only after the running save has ended, so the test waits for it
        // rather than checking once.
        QTRY_VERIFY(!form->isVisible());
    }

    void anIslandWiderThanItsLayersGetsNoMap_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        // A map that is drawn has a side of 401 * 2 = 802. The refused widths keep the blank
        // square of 400.
        QTest::newRow("401: the widest the layers hold") << 401 << 401 * 2;
        QTest::newRow("402") << 402 << 400;
        QTest::newRow("65535") << 65535 << 400;
    }
    void anIslandWiderThanItsLayersGetsNoMap() {
        QFETCH(int, width);
        QFETCH(int, side);
        // Gives the corner cell a colour on the height map, so a single pixel tells a drawn map
        // from a blank one.
        form->state().IslandGrid->TileHeight[0][0] = 200;
        ui()->HeightRadio->setChecked(true);
        Spin()->setValue(2);
        ShowIsland(width);
        form->DrawIslandMap();
        // Full view must not get past the width limit either. For width 401 it has to leave the
        // smallest size, 2.
        QTest::mouseClick(ui()->FullViewButton, Qt::LeftButton);
        QCOMPARE(form->islandMapSide(), side);
        QCOMPARE(ui()->MyCanvas->size(), QSize(side, side));
        const QImage corner = form->islandMapPicture(QRect(0, 0, 2, 2));
        // The same sentence is expected in the memo when the island is shown and in a message when
        // the user tries to save.
        const QString tooWide =
            QStringLiteral("The island is %1 tiles wide, more than the 401 its layers hold; "
                           "its map is not drawn.")
                .arg(width);
        dialogs.saveAnswers = {Path("map.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        if (width <= 401) {
            QVERIFY(corner.pixel(0, 0) != White);
            QVERIFY(!MemoLines(ui()->GridMemo).contains(tooWide));
            QCOMPARE(QImage(Path("map.png"), "png").size(), QSize(side, side));
        } else {
            QCOMPARE(corner.pixel(0, 0), White);
            QVERIFY(MemoLines(ui()->GridMemo).contains(tooWide));
            // Saving says the same and asks for no file.
            QCOMPARE(dialogs.messages, QStringList{tooWide});
            // The queued answer is still there, so no file dialog was opened.
            QCOMPARE(dialogs.saveAnswers.size(), 1);
            QTest::mouseMove(ui()->MyCanvas, QPoint(1, 1));
            QCOMPARE(ui()->MapStatusLabel->text(), QString());
        }
    }

    void theMapShowsItsDrawingUntilTheNextIslandIsOpened() {
        auto& grid = *form->state().IslandGrid;
        grid.TileHeight[2][3] = 100;
        ui()->HeightRadio->setChecked(true);
        Spin()->setValue(8);
        ShowIsland(10);
        form->DrawIslandMap();
        const QRect whole(0, 0, 80, 80);
        const QImage first = form->islandMapPicture(whole);
        // The open island's state changes (as a failed open resets it): kind and tile
        // size redraw what was drawn.
        grid.TileHeight[2][3] = 0;
        ui()->FruchtRadio->click();
        ui()->HeightRadio->click();
        QCOMPARE(form->islandMapPicture(whole), first);
        // Opening an island draws the new one.
        ShowIsland(10);
        form->DrawIslandMap();
        QVERIFY(form->islandMapPicture(whole) != first);
        QCOMPARE(form->islandMapPicture(QRect(16, 24, 8, 8)), form->islandMapPicture(QRect(0, 0, 8, 8)));
    }

#ifdef QUARNITE_CLI
    // The demo archive exported as a user would, a demo island opened in the window, and
    // render-map's PNG of it: the same pixels for every kind.
    void renderMapWritesTheWindowsMap() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        const auto runCli = [](const QStringList& arguments) {
            QProcess cli;
            cli.start(QStringLiteral(QUARNITE_CLI), arguments);
            QVERIFY(cli.waitForFinished(60000));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        };
        runCli({"export", Path("demo/Felder.tex"), Path("demo/GFXImages")});
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        ui()->TexturePathPanel->setText(Path("demo/GFXImages"));
        const QString island = Path("demo/Islands/Klein.scp");
        dialogs.openAnswers = {island};
        QTest::mouseClick(ui()->IslandCheckButton, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('|')));
        const int side = form->islandMapSide();
        QVERIFY(side >= 400);
        const QRect whole(0, 0, side, side);

        struct Kind {
            const char* name;
            QRadioButton* radio;
        };
        for (const Kind& kind : {Kind{"texture", ui()->BmpRadio}, Kind{"fertility", ui()->FruchtRadio},
                                 Kind{"height", ui()->HeightRadio}}) {
            kind.radio->click();
            const QString out = Path(QStringLiteral("%1.png").arg(kind.name));
            runCli({"render-map", island, "--tiles", Path("demo/GFXImages"), "--kind", kind.name,
                    "--tile-size", QString::number(Spin()->value()), "-o", out});
            const QImage written = QImage(out, "png").convertToFormat(QImage::Format_RGB32);
            const QImage shown = form->islandMapPicture(whole);
            QVERIFY2(written == shown, kind.name);
        }
        // The texture map shows tile pictures and marks, not a white square.
        ui()->BmpRadio->click();
        const QImage map = form->islandMapPicture(whole);
        QVERIFY(CountColour(map, whole, White) < side * side / 4);
        QVERIFY(CountColour(map, whole, qRgb(255, 0, 0)) > 0);
        QVERIFY(CountColour(map, whole, qRgb(255, 0, 255)) > 0);
    }
    // A height of three digits at tile size 13, the smallest that shows numbers: all 33
    // pixels of "255" lie in its cell, in the window and in render-map's picture alike.
    void aThreeDigitHeightIsWrittenWholeInTheWindowAndByRenderMap() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        Tools::IslandPlan plan;
        plan.width = 20;
        plan.heights = {Tools::HeightBlock{2, 3, 1, {255}}};
        WriteAll(Path("high.scp"), ToBytes(Tools::BuildIsland(plan)));
        dialogs.openAnswers = {Path("high.scp")};
        QTest::mouseClick(ui()->IslandCheckButton, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('|')));
        ui()->HeightRadio->click();
        Spin()->setValue(13);
        QPoint at(-1, -1);
        const auto& grid = *form->state().IslandGrid;
        for (int r = 0; r < 20; ++r) {
            for (int c = 0; c < 20; ++c) {
                if (grid.TileHeight[r][c] == 255) {
                    at = QPoint(r, c);
                }
            }
        }
        QVERIFY(at.x() >= 0);
        const int side = form->islandMapSide();
        QCOMPARE(side, 20 * 13);
        const QImage shown = form->islandMapPicture(QRect(0, 0, side, side));
        QCOMPARE(CountColour(shown, QRect(at.x() * 13, at.y() * 13, 13, 13), White), 33);
        QProcess cli;
        QDir().mkpath(Path("tiles"));
        cli.start(QStringLiteral(QUARNITE_CLI),
                  {"render-map", Path("high.scp"), "--tiles", Path("tiles"), "--kind", "height",
                   "--tile-size", "13", "-o", Path("high.png")});
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QCOMPARE(QImage(Path("high.png"), "png").convertToFormat(QImage::Format_RGB32), shown);
    }

    // A new bitmap folder empties the tile picture cache: the open island's map is drawn
    // again from the files of the new folder.
    void anotherBitmapFolderRedrawsTheMapFromItsTiles() {
        WriteTile("1A2C.bmp", Solid(qRgb(200, 0, 0)));
        QDir().mkpath(Path("other"));
        Imaging::WriteBmp24File(Path("other/1A2C.bmp").toStdString(), PictureAdapter::FromQImage(Solid(qRgb(0, 0, 200))));
        form->state().IslandGrid->TileTexture[3][5] = 0x1A2C;
        Spin()->setValue(8);
        ShowIsland(100);
        form->DrawIslandMap();
        const QRect cell(24, 40, 8, 8);
        QCOMPARE(CountColour(form->islandMapPicture(cell), QRect(0, 0, 8, 8), qRgb(200, 0, 0)), 64);
        dialogs.folderAnswers = {Path("other")};
        QTest::mouseClick(ui()->TexturePathButton, Qt::LeftButton);
        QCOMPARE(ui()->TexturePathPanel->text(), Path("other"));
        QCOMPARE(CountColour(form->islandMapPicture(cell), QRect(0, 0, 8, 8), qRgb(0, 0, 200)), 64);
        QCOMPARE(MemoLines(ui()->GridMemo).first(), Path("other") + "/1A2C.bmp ok");
        QVERIFY(ReadAll(Path("Quarnite.ini")).contains(("Textures=" + Path("other") + "\r\n").toUtf8()));
    }

    // Group 33 of the south island picked in its texture list: its cells are marked on the
    // map and nothing else changes, the saved map equals render-map --highlight, and Next
    // steps from cell to cell, naming each in the status line.
    void pickingAGroupHighlightsItsCellsAndNextWalksThem() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        QProcess cli;
        cli.start(QStringLiteral(QUARNITE_CLI), {"export", Path("demo/Felder.tex"), Path("demo/GFXImages")});
        QVERIFY(cli.waitForFinished(60000) && cli.exitCode() == 0);
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        ui()->TexturePathPanel->setText(Path("demo/GFXImages"));
        form->resize(1340, 720);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QString island = Path("demo/Islands/Sued/Suedinsel.scp");
        dialogs.openAnswers = {island};
        QTest::mouseClick(ui()->IslandCheckButton, Qt::LeftButton);
        ui()->PageControl1->setCurrentWidget(ui()->IslandCheckSheet);
        const int side = form->islandMapSide();
        const int t = Spin()->value();
        const QImage plain = form->islandMapPicture(QRect(0, 0, side, side));

        QTableWidget* list = ui()->InselTexGrid;
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r) {
            row = list->item(r, 0)->text() == "33" ? r : row;
        }
        QVERIFY(row >= 0);
        list->setCurrentCell(row, 0);
        const auto& cells = form->highlightedCells();
        QCOMPARE(cells.size(), std::size_t{1800});
        QCOMPARE(form->findChild<QLabel*>("HighlightCountLabel")->text(),
                 QStringLiteral("1800 cells highlighted"));
        const QImage marked = form->islandMapPicture(QRect(0, 0, side, side));
        // A highlighted cell: its outline in the highlight colour, its inside mixed with it.
        const QPoint lit(cells[0].row * t, cells[0].column * t);
        QCOMPARE(marked.pixel(lit), qRgb(0, 255, 255));
        QVERIFY(marked.pixel(lit + QPoint(t / 2, t / 2)) != plain.pixel(lit + QPoint(t / 2, t / 2)));
        // A cell of another group is drawn as before.
        const auto& grid = *form->state().IslandGrid;
        QPoint other(-1, -1);
        for (int r = 0; r < side / t && other.x() < 0; ++r) {
            if (grid.TileTexture[r][0] >> 8 != 0x33) {
                other = QPoint(r, 0);
            }
        }
        QVERIFY(other.x() >= 0);
        const QRect otherCell(other.x() * t, 0, t, t);
        QCOMPARE(marked.copy(otherCell), plain.copy(otherCell));

        dialogs.saveAnswers = {Path("shown.png")};
        QTest::mouseClick(ui()->SaveMapButton, Qt::LeftButton);
        cli.start(QStringLiteral(QUARNITE_CLI),
                  {"render-map", island, "--tiles", Path("demo/GFXImages"), "--tile-size", QString::number(t),
                   "--highlight", "33", "-o", Path("cli.png")});
        QVERIFY(cli.waitForFinished(60000) && cli.exitCode() == 0);
        const QImage saved = QImage(Path("shown.png"), "png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved, marked);
        QCOMPARE(QImage(Path("cli.png"), "png").convertToFormat(QImage::Format_RGB32), saved);

        // F3 steps forward and Shift+F3 back, whatever has the focus in the window.
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        ui()->InselTexGrid->setFocus();
        // A button's shortcut clicks it after a short press.
        QTest::keyClick(form->windowHandle(), Qt::Key_F3);
        QTRY_COMPARE(form->highlightedCellIndex(), 0);
        QTest::keyClick(form->windowHandle(), Qt::Key_F3, Qt::ShiftModifier);
        QTRY_COMPARE(form->highlightedCellIndex(), static_cast<int>(cells.size()) - 1);
        QTest::keyClick(form->windowHandle(), Qt::Key_F3);
        QTRY_COMPARE(form->highlightedCellIndex(), 0);
        auto* next = form->findChild<QPushButton*>("NextCellButton");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(form->highlightedCellIndex(), 1);
        const QString expected =
            QStringLiteral("Cell 2 of 1800 · x %1, y %2 · tile 0x%3 ")
                .arg(cells[1].row)
                .arg(cells[1].column)
                .arg(QString::number(cells[1].tile, 16).rightJustified(4, u'0').toUpper());
        QVERIFY2(ui()->MapStatusLabel->text().startsWith(expected), qPrintable(ui()->MapStatusLabel->text()));
        // The view shows the cell.
        const QRect view(ui()->MyCanvas->mapFrom(ui()->CanvasScroller->viewport(), QPoint(0, 0)),
                         ui()->CanvasScroller->viewport()->size());
        QVERIFY(view.contains(QPoint(cells[1].row * t + t / 2, cells[1].column * t + t / 2)));

        // The problem switch alone highlights the same cells here; no row and no switch, none.
        auto* problems = form->findChild<QCheckBox*>("ProblemTexturesCheck");
        problems->click();
        list->clearSelection();
        QCOMPARE(form->highlightedCells().size(), std::size_t{1800});
        problems->click();
        QVERIFY(form->highlightedCells().empty());
        QCOMPARE(form->islandMapPicture(QRect(0, 0, side, side)), plain);
    }
#endif
};

// Supplies main() with a QApplication and runs the slots. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MapPageTest)
#include "test_map_page.moc"
