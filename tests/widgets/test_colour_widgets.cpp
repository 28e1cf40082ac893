// The colour swatch grid, the colour preview and the string grid table.
#include "widget_tests.h"

#include "app/widgets/colour_preview.h"
#include "app/widgets/colour_swatch_grid.h"
#include "app/widgets/string_grid_table.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// 256 distinct colours, so that a wrong cell shows as a wrong colour.
QList<QColor> DistinctColours(int count) {
    QList<QColor> colours;
    for (int i = 0; i < count; ++i) {
        // Red alone tells the cells apart, as it equals the index: entry 37 is (37, 218, 3), since
        // 37 * 7 = 259 wraps to 3. A count above 256 would leave the 0 to 255 range of a QColor
        // part.
        colours.append(QColor(i, 255 - i, (i * 7) % 256));
    }
    return colours;
}

// Delivers a move with no button held straight to the widget. sendEvent returns after the handler
// has run, so a caller can check the result at once, and the real mouse pointer stays where it is.
void SendMove(QWidget* widget, QPoint position) {
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(widget->mapToGlobal(position)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot from the one of the same
// name ending in _data. The class has no fields: each test builds its own widget, so the tests
// don't depend on their order.
class ColourWidgetTests : public QObject {
    Q_OBJECT

private slots:
    void cellAtMapsPositionsToCells_data();
    void cellAtMapsPositionsToCells();
    void hintTextFillsTheFormat_data();
    void hintTextFillsTheFormat();
    void mouseMoveReportsColourAndHint();
    void clickSelectsColouredCellAndEmitsInOrder();
    void clicksThatSelectNothing();
    void setColoursTruncatesAndDropsSelection();
    void paintsCellsInPaletteOrder();
    void previewShowsOneColourOrNone();
    void stringGridTableAppliesColumnWidths();
};

// Each row gives its values in the order of the columns added here. The test fetches them by name
// and type, so a renamed or retyped column must change in both places. A cell of -1 means that no
// cell lies at the position.
void ColourWidgetTests::cellAtMapsPositionsToCells_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("cellSize");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("columns");

    // The archive page grid: 390 px at 24 px gives 16 columns and a 6 px margin on the right.
    QTest::newRow("first cell") << QSize(390, 384) << 24 << QPoint(0, 0) << 0 << 16;
    QTest::newRow("inside first cell") << QSize(390, 384) << 24 << QPoint(23, 23) << 0 << 16;
    QTest::newRow("second column") << QSize(390, 384) << 24 << QPoint(24, 0) << 1 << 16;
    QTest::newRow("second row") << QSize(390, 384) << 24 << QPoint(0, 24) << 16 << 16;
    // 383 / 24 = 15 for both column and row, and 15 * 16 + 15 = 255.
    QTest::newRow("last cell") << QSize(390, 384) << 24 << QPoint(383, 383) << 255 << 16;
    // The sixteen columns end at 16 * 24 = 384, so x = 386 lies in the margin.
    QTest::newRow("right margin") << QSize(390, 384) << 24 << QPoint(386, 10) << -1 << 16;
    QTest::newRow("left of widget") << QSize(390, 384) << 24 << QPoint(-1, 10) << -1 << 16;
    QTest::newRow("below widget") << QSize(390, 384) << 24 << QPoint(10, 384) << -1 << 16;
    // The palette pages: 112 px at 7 px.
    QTest::newRow("small grid") << QSize(112, 112) << 7 << QPoint(3 * 7 + 1, 2 * 7 + 6) << 35 << 16;
    QTest::newRow("small grid last") << QSize(112, 112) << 7 << QPoint(111, 111) << 255 << 16;
    // A narrower widget wraps into more rows; cells past 255 do not exist.
    QTest::newRow("ten columns") << QSize(100, 300) << 10 << QPoint(15, 25) << 21 << 10;
    QTest::newRow("row 25 start") << QSize(100, 300) << 10 << QPoint(5, 255) << 250 << 10;
    // Column 6 of row 25 would be cell 25 * 10 + 6 = 256, one past the last.
    QTest::newRow("past cell 255") << QSize(100, 300) << 10 << QPoint(65, 255) << -1 << 10;
    // With less room than all rows need at the natural cell, the cells shrink until they fit.
    QTest::newRow("narrower than a cell") << QSize(5, 300) << 10 << QPoint(2, 15) << 15 << 2;
    // At 24 px only 4 columns would fit, and 256 cells would need 64 rows. At 7 px, 16 columns and
    // 16 rows fill the 112 px exactly.
    QTest::newRow("square grid shrinks") << QSize(112, 112) << 24 << QPoint(111, 111) << 255 << 16;
    QTest::newRow("shrunk second row") << QSize(112, 112) << 24 << QPoint(0, 7) << 16 << 16;
    // Sixteen rows in 192 px leave 12 px for each, so (12, 12) is column 1 of row 1, cell 17.
    // Cells of 12 px would leave room for 32 columns in 390 px, but the count is expected to stay
    // at 16.
    QTest::newRow("low grid keeps 16 columns") << QSize(390, 192) << 24 << QPoint(12, 12) << 17 << 16;
}

void ColourWidgetTests::cellAtMapsPositionsToCells() {
    QFETCH(QSize, size);
    QFETCH(int, cellSize);
    QFETCH(QPoint, position);
    QFETCH(int, cell);
    QFETCH(int, columns);

    ColourSwatchGrid grid;
    grid.setCellSize(cellSize);
    // The grid is never shown here: setFixedSize resizes a hidden widget at once, and the layout
    // follows from that size.
    grid.setFixedSize(size);
    QCOMPARE(grid.columnCount(), columns);
    QCOMPARE(grid.cellAt(position), cell);
    // cellRect must agree with cellAt the other way round. For -1 there is no rectangle to ask
    // for.
    if (cell >= 0) {
        QVERIFY(grid.cellRect(cell).contains(position));
    }
}

void ColourWidgetTests::hintTextFillsTheFormat_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("hint");
    QTest::newRow("orange") << QColor(255, 128, 0) << QStringLiteral("RGB(255, 128, 0)\rHex: #FF8000");
    QTest::newRow("black pads hex") << QColor(0, 0, 0) << QStringLiteral("RGB(0, 0, 0)\rHex: #000000");
    QTest::newRow("upper-case hex") << QColor(1, 2, 171) << QStringLiteral("RGB(1, 2, 171)\rHex: #0102AB");
    QTest::newRow("no colour") << QColor() << QString();
}

// The two lines of the hint are parted by a carriage return, and an invalid colour gives an empty
// text instead of a filled format.
void ColourWidgetTests::hintTextFillsTheFormat() {
    QFETCH(QColor, colour);
    QFETCH(QString, hint);
    ColourSwatchGrid grid;
    QCOMPARE(grid.hintText(colour), hint);
}

void ColourWidgetTests::mouseMoveReportsColourAndHint() {
    ColourSwatchGrid grid;
    grid.setCellSize(7);
    grid.setFixedSize(112, 112);
    // Only cells 0 to 39 get a colour, which leaves the later ones empty for the second move
    // below.
    QList<QColor> colours = DistinctColours(40);
    colours[37] = QColor(255, 128, 0);
    grid.setColours(colours);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The spy keeps the arguments of each emission: at(0).at(0) is the first argument of the first
    // signal, the position in the widget's own coordinates.
    QSignalSpy moved(&grid, &ColourSwatchGrid::mouseMoved);
    const QPoint onCell37 = grid.cellRect(37).center();
    SendMove(&grid, onCell37);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toPoint(), onCell37);
    QCOMPARE(grid.colourUnderMouse(), QColor(255, 128, 0));
    // The tool tip parts its lines with a line feed where hintText has a carriage return, so the
    // two texts are not equal.
    QCOMPARE(grid.toolTip(), QStringLiteral("RGB(255, 128, 0)\nHex: #FF8000"));

    // Cell 200 has no colour: nothing under the mouse, no hint.
    SendMove(&grid, grid.cellRect(200).center());
    QCOMPARE(moved.count(), 2);
    QVERIFY(!grid.colourUnderMouse().isValid());
    QVERIFY(grid.toolTip().isEmpty());

    // Leaving the widget forgets the cell.
    SendMove(&grid, onCell37);
    // The move to cell 200 had already cleared the colour, so it must be valid again before the
    // leave can show anything.
    QVERIFY(grid.colourUnderMouse().isValid());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&grid, &leave);
    QVERIFY(!grid.colourUnderMouse().isValid());
}

void ColourWidgetTests::clickSelectsColouredCellAndEmitsInOrder() {
    ColourSwatchGrid grid;
    grid.setCellSize(24);
    grid.setFixedSize(390, 384);
    const QList<QColor> colours = DistinctColours(256);
    grid.setColours(colours);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Both handlers write to one list, because two separate spies would give the counts but not
    // which signal came first.
    QStringList order;
    QList<QColor> reported;
    connect(&grid, &ColourSwatchGrid::selectedColourChanged, &grid, [&](const QColor& colour) {
        order << QStringLiteral("selected");
        reported << colour;
    });
    connect(&grid, &ColourSwatchGrid::clicked, &grid, [&] { order << QStringLiteral("clicked"); });

    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(37).center());
    QCOMPARE(order, QStringList({"selected", "clicked"}));
    // One entry only: the click reported its colour once.
    QCOMPARE(reported, QList<QColor>{colours[37]});
    QCOMPARE(grid.selectedColour(), colours[37]);
    QCOMPARE(grid.selectedCell(), 37);

    // The same cell again changes no selection but is still a click.
    order.clear();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(37).center());
    QCOMPARE(order, QStringList({"clicked"}));

    // Another cell moves the selection.
    order.clear();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(255).center());
    QCOMPARE(order, QStringList({"selected", "clicked"}));
    QCOMPARE(grid.selectedColour(), colours[255]);
}

void ColourWidgetTests::clicksThatSelectNothing() {
    ColourSwatchGrid grid;
    grid.setCellSize(24);
    grid.setFixedSize(390, 384);
    QList<QColor> colours = DistinctColours(10);
    grid.setColours(colours);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A selection has to exist first, so that the clicks below could lose it. The spies are made
    // after this click and therefore start at zero.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(3).center());
    QCOMPARE(grid.selectedCell(), 3);

    QSignalSpy selected(&grid, &ColourSwatchGrid::selectedColourChanged);
    QSignalSpy clicked(&grid, &ColourSwatchGrid::clicked);
    // An empty cell and the margin right of the cells: a click, but the selection stays.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(100).center());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(387, 5));
    // Both clicks were emitted although neither hit a coloured cell.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(grid.selectedColour(), colours[3]);
    // Other buttons are no click.
    QTest::mouseClick(&grid, Qt::RightButton, {}, grid.cellRect(5).center());
    // Cell 5 has a colour and a left click would have selected it, so only the button makes the
    // difference.
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(grid.selectedCell(), 3);
}

void ColourWidgetTests::setColoursTruncatesAndDropsSelection() {
    ColourSwatchGrid grid;
    grid.setCellSize(7);
    grid.setFixedSize(112, 112);
    QList<QColor> many = DistinctColours(256);
    // This is entry 256, one more than the grid has cells. It is cut off, and asking for it gives
    // an invalid colour, as an index below zero does.
    many.append(QColor(Qt::red));
    grid.setColours(many);
    QCOMPARE(grid.colours().size(), 256);
    QCOMPARE(grid.colourAt(255), many[255]);
    QVERIFY(!grid.colourAt(256).isValid());
    QVERIFY(!grid.colourAt(-1).isValid());

    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Cell 9 is selected because the four colours set next no longer reach it: both the selection
    // and the colour of that cell must be gone afterwards.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(9).center());
    QCOMPARE(grid.selectedColour(), many[9]);
    grid.setColours(DistinctColours(4));
    QCOMPARE(grid.selectedCell(), -1);
    QVERIFY(!grid.selectedColour().isValid());
    QVERIFY(!grid.colourAt(9).isValid());
    grid.clearColours();
    QVERIFY(grid.colours().isEmpty());
    QVERIFY(!grid.colourAt(0).isValid());
}

void ColourWidgetTests::paintsCellsInPaletteOrder() {
    ColourSwatchGrid grid;
    grid.setCellSize(24);
    grid.setFixedSize(390, 384);
    QList<QColor> colours = DistinctColours(256);
    colours[20] = QColor(); // an invalid entry is an empty cell
    grid.setColours(colours);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Selects cell 17 before the picture is taken, so that its frame is in it.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(17).center());

    // The picture is read at widget coordinates, which are its pixels only at a device pixel ratio
    // of 1.
    const QImage picture = grid.grab().toImage();
    // Cells 15 and 16 are the end of the first row and the start of the second, where a wrong wrap
    // would show.
    for (int cell : {0, 1, 15, 16, 100, 255}) {
        QCOMPARE(QColor(picture.pixel(grid.cellRect(cell).center())), colours[cell]);
    }
    // The look of an empty cell is left open: its pixel only has to differ from every colour in
    // the palette.
    const QColor empty(picture.pixel(grid.cellRect(20).center() + QPoint(0, 3)));
    QVERIFY(!colours.contains(empty));
    // The selected cell is framed: its corner is no longer the cell's colour.
    QVERIFY(QColor(picture.pixel(grid.cellRect(17).topLeft())) != colours[17]);
    QCOMPARE(QColor(picture.pixel(grid.cellRect(17).center())), colours[17]);
}

void ColourWidgetTests::previewShowsOneColourOrNone() {
    ColourPreview preview;
    preview.setFixedSize(80, 80);
    QVERIFY(!preview.colour().isValid());
    preview.setColour(QColor(12, 34, 56));
    QCOMPARE(preview.colour(), QColor(12, 34, 56));
    QCOMPARE(QColor(preview.grab().toImage().pixel(40, 40)), QColor(12, 34, 56));

    preview.setColour(QColor());
    QVERIFY(!preview.colour().isValid());
    // Without a colour the test asks only that the old one is no longer painted.
    QVERIFY(QColor(preview.grab().toImage().pixel(40, 30)) != QColor(12, 34, 56));
    // The property is what the window description can set.
    QVERIFY(preview.setProperty("colour", QColor(Qt::red)));
    QCOMPARE(preview.colour(), QColor(Qt::red));
}

void ColourWidgetTests::stringGridTableAppliesColumnWidths() {
    StringGridTable grid;
    grid.setColumnCount(3);
    // The blank before 171 is accepted. "x" is no number, so column 2 keeps the width it had, and
    // columnWidths gives 0 for it.
    grid.setColumnWidths(QStringLiteral("40, 171,x"));
    QCOMPARE(grid.columnWidth(0), 40);
    QCOMPARE(grid.columnWidth(1), 171);
    const int untouched = grid.columnWidth(2);
    QVERIFY(untouched != 0);
    QCOMPARE(grid.columnWidths(), QStringLiteral("40,171,0"));

    // Columns added after the widths were given still get theirs.
    grid.setColumnCount(0);
    // No column exists at this point, so the grid has to remember the widths until setColumnCount
    // adds the columns.
    grid.setColumnWidths(QStringLiteral("33,150"));
    grid.setColumnCount(2);
    QCOMPARE(grid.columnWidth(0), 33);
    QCOMPARE(grid.columnWidth(1), 150);
}

// The tests create widgets, so the caller needs a QApplication before this runs. The result is
// that of qExec: 0 when all tests passed, otherwise the number of failures.
int RunColourWidgetTests(int argc, char** argv) {
    ColourWidgetTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_colour_widgets.moc"
