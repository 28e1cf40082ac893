// Texture page tests: selecting textures, palette swatches, the pictures and the export.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "app/widgets/colour_preview.h"
#include "app/widgets/colour_swatch_grid.h"
#include "ui_tform1.h"

#include "app/widgets/string_grid_table.h"

#include "tools/demo_workspace.h"
#include "tools/game_file_writer.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Reads the raw colour as 0xRRGGBB and ignores the top byte, so 0x102030 becomes red 16, green 32,
// blue 48.
QColor DisplayOf(uint32_t raw) {
    return QColor((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
}

// Reads the label's stored pixmap, not what is painted on screen, so the result does not depend on
// how large the label is drawn. The y axis counts down from the top, and the label must already
// hold a picture.
QColor PixelOf(const QLabel* label, int x, int y) {
    return label->pixmap().toImage().pixelColor(x, y);
}

// Returns bare file names, sorted, without subfolders. The sorting lets two folders be compared
// list against list, and a folder that does not exist gives an empty list.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Drives the real window from outside: each test writes an archive with Load, clicks or types into
// the widgets, then checks the panels, the pictures, the form's state, the memo and the recorded
// dialog messages. The plan member stays in step with the loaded archive, so the expected colours
// and pixels come from it. Qt Test calls init before and cleanup after each test, so tests share
// no window and can run alone.
class TexturePageTest : public QObject, WindowFixture {
    Q_OBJECT

    Tools::ArchivePlan plan;

    // Two palettes; texture 2C drawn with palette 1 and texture 10 with palette 2
    // (or with the palette IDs given).
    void Load(std::vector<uint16_t> ids, std::vector<uint16_t> palettes = {1, 2}) {
        // Starts from an empty plan, because textures are appended below and a second Load would
        // otherwise keep those of the first.
        plan = Tools::ArchivePlan();
        plan.palettes = {Tools::GradientPalette(1, 0), Tools::GradientPalette(2, 100)};
        // Each ID needs a palette at the same index. The default list has two, so a call with
        // three or more IDs must pass its own palettes. The pattern starts at 0, 7, 14 and so on,
        // which gives neighbouring textures different pixels, and the names count up from Tex0.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            plan.textures.push_back({ids[i],
                                     palettes[i],
                                     Tools::PatternPixels(static_cast<uint8_t>(i * 7)),
                                     "Tex" + std::to_string(i),
                                     {}});
        }
        plan.version = 1;
        plan.userPalettes = {{2, "Palette maker"}};
        // Only the last texture gets an owner entry, so tests can tell owned textures from others.
        // The check is needed because back() must not be called on an empty vector.
        if (!ids.empty()) {
            plan.userTextures = {{ids.back(), "Texture maker"}};
        }
        ChooseArchive(plan, QStringLiteral("Felder.tex"));
        // The string grid counts the header as row 0, so two textures give three rows.
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), static_cast<int>(ids.size()) + 1);
    }

    // Takes the row in string grid numbering, where 1 is the first texture, while the table widget
    // counts from 0: ClickRow(2) clicks the table's row 1. The click goes to the viewport because
    // that is the widget which receives an item view's mouse events. The row must exist and be
    // visible.
    void ClickRow(int gridRow) {
        QTableWidget* grid = ui()->StringGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(gridRow - 1, 0)).center());
    }

  private slots:
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
        // A fixed size keeps the layout, and with it the click positions, the same for each test.
        form->resize(1340, 720);
        form->show();
        // The form finishes showing itself through the event loop, so this keeps processing events
        // until it is done. Clicks sent earlier could reach a form that is not ready.
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear(); // the default island folder does not exist here
    }
    void cleanup() { Release(); }

    void clickOnARowSelectsItsTexture() {
        Load({0x2C, 0x10});
        // Row 2 is the archive's second texture: ID 10, palette 2. Both have an owner entry in the
        // plan, so both owner panels must fill.
        ClickRow(2);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("10"));
        QCOMPARE(ui()->CurPalettePanel->text(), QStringLiteral("2"));
        QVERIFY(form->state().CurrentTexture != nullptr);
        QCOMPARE(form->state().CurrentTexture->ID, 0x10);
        QCOMPARE(ui()->SelTOwnerPanel->text(), QStringLiteral("Texture maker"));
        QCOMPARE(ui()->SelPOwnerPanel->text(), QStringLiteral("Palette maker"));
        // The quarter captions name their quarter; the tile IDs are in the tool tips.
        QCOMPARE(ui()->blIDPanel->text(), QStringLiteral("Bottom left"));
        QVERIFY(ui()->blIDPanel->toolTip().contains(QStringLiteral("$00,20,40 + 0..11")));
        QCOMPARE(ui()->trIDPanel->text(), QStringLiteral("Top right"));
        QVERIFY(ui()->trIDPanel->toolTip().contains(QStringLiteral("$6C,8C,AC + 0..11")));

        // Pixel block byte 0 is the bottom left of the full picture and of blImage.
        const auto& palette = plan.palettes[1].rawColours;
        // The indices below follow from rows of 256 pixels stored from the bottom up. Byte 128 is
        // the middle of the lowest row, so it starts the bottom right quarter. Byte 32768 is 128 *
        // 256, the start of the row 128 lines up, which is the lowest line (y = 127) of the top
        // left quarter.
        const auto& pixels = plan.textures[1].pixels;
        QCOMPARE(PixelOf(ui()->FullImage, 0, 255), DisplayOf(palette[pixels[0]]));
        QCOMPARE(PixelOf(ui()->blImage, 0, 127), DisplayOf(palette[pixels[0]]));
        QCOMPARE(PixelOf(ui()->brImage, 0, 127), DisplayOf(palette[pixels[128]]));
        QCOMPARE(PixelOf(ui()->tlImage, 0, 127), DisplayOf(palette[pixels[32768]]));
        QCOMPARE(ui()->mbColorPalette1->colours().size(), 256);
        QCOMPARE(ui()->mbColorPalette1->colours().at(200), DisplayOf(palette[200]));

        // Texture 2C has no owner entry, so the owner panel must become empty again and not keep
        // the name from the texture before.
        ClickRow(1);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("2C"));
        QCOMPARE(form->state().CurrentTexture->ID, 0x2C);
        QCOMPARE(ui()->SelTOwnerPanel->text(), QString());

        // The arrow keys select as a click does.
        ui()->StringGrid1->setFocus();
        QTest::keyClick(ui()->StringGrid1, Qt::Key_Down);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("10"));
    }

    void rightClickCountsTheRowItOpensTheMenuOn() {
        // Textures 2C and 11 share palette 1, which is why the expected count is 2. Row 2, with
        // palette 2, is selected first: a menu that counted the earlier selection would report
        // another palette.
        Load({0x2C, 0x10, 0x11}, {1, 2, 1});
        ClickRow(2);
        QTableWidget* grid = ui()->StringGrid1;
        // The menu is modal: take its action as soon as it shows.
        QTimer::singleShot(0, this, [] {
            // Runs inside the menu's own event loop, while the sendEvent call below is still
            // waiting. If no menu is open, nothing is triggered and the message count check fails.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        // A right click: the press, the menu (opened by the platform between press and
        // release), the release that the menu takes.
        dialogs.messages.clear();
        const QPoint onFirstRow = grid->visualItemRect(grid->item(0, 0)).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, onFirstRow);
        // QTest sends only the mouse press, so the context menu event that the platform would add
        // is built by hand, with both the local and the global position.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onFirstRow,
                                    grid->viewport()->mapToGlobal(onFirstRow));
        // Comes back only once the menu has closed, so the message can be checked straight away.
        QApplication::sendEvent(grid->viewport(), &menuEvent);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.last(), "Palette 1" + form->MainString(253) + "2" + form->MainString(254));
        // The right click also moved the selection from 10 to the row under the mouse.
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("2C"));
        // The keys go on selecting afterwards.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("10"));
    }

    void placesWithoutACellSelectNothing() {
        Load({0x2C, 0x10});
        QTableWidget* grid = ui()->StringGrid1;
        // Narrow columns leave free space at the right of the table, which the next click needs.
        for (int c = 0; c < grid->columnCount(); ++c) {
            grid->setColumnWidth(c, 30);
        }
        const QRect lastCell = grid->visualItemRect(grid->item(1, grid->columnCount() - 1));
        const QPoint rightOfLastColumn(lastCell.right() + 20, lastCell.center().y());
        // Makes sure the point lies inside the viewport, since otherwise the click would miss the
        // table and the test would prove nothing.
        QVERIFY(rightOfLastColumn.x() < grid->viewport()->width());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rightOfLastColumn);
        QVERIFY(ui()->CurIDPanel->text().isEmpty());

        // The table taking the keyboard focus selects nothing and leaves the page.
        ui()->PageControl1->setCurrentWidget(ui()->PaletteSheet);
        // The focus event is sent directly, so the check does not depend on the desktop making the
        // window active.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(grid, &focus);
        QVERIFY(ui()->CurIDPanel->text().isEmpty());
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->PaletteSheet);

        // A click on the header clears the selected colour, as one below the rows does.
        ClickRow(1);
        ColourSwatchGrid* swatches = ui()->mbColorPalette1;
        // A colour has to be selected first, otherwise the header click would have nothing to
        // clear. The texture selection itself must survive that click.
        QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(ui()->sc->colour().isValid());
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!ui()->sc->colour().isValid());
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("2C"));
    }

    void exportWithoutATextureFolderIsRefused() {
        ui()->TexturePathPanel->setText(QString());
        // An empty folder name would turn the output names into relative paths, so the test moves
        // into an empty working folder where stray files would show up.
        const QString cwd = Path("cwd");
        QDir().mkpath(cwd);
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd);
        Load({0x05});
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        // Restored before the checks, because a failed check leaves the function at once and later
        // tests would then run in the wrong folder.
        QDir::setCurrent(before);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(ui()->TexturePathButton->text()),
                 qPrintable(dialogs.messages[0]));
        QVERIFY(FilesIn(cwd).isEmpty());
        QVERIFY(MemoLines(ui()->ProcessingMemo).isEmpty());
    }

    void oneTextureOrNoArchiveSelectsNothing() {
        // Before any archive: the table holds only its empty row.
        QTest::mouseClick(ui()->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(ui()->CurIDPanel->text().isEmpty());
        // With a single texture in the archive, even a click on its row selects nothing.
        Load({0x2C}, {1});
        ClickRow(1);
        QVERIFY(ui()->CurIDPanel->text().isEmpty());
        // Either outcome will do: no current texture, or one that is set but not drawn.
        QVERIFY(form->state().CurrentTexture == nullptr || ui()->FullImage->pixmap().isNull());
    }

    void swatchClickPicksThePaletteNumber() {
        Load({0x2C, 0x10});
        auto* grid = form->findChild<ColourSwatchGrid*>(QStringLiteral("mbColorPalette4"));
        QVERIFY(grid != nullptr);
        // The tag counts from 0 while the widget names count from 1, so mbColorPalette4 carries
        // tag 3, and that is the number both spin boxes and the panel must show.
        QCOMPARE(grid->property("tag").toInt(), 3);
        ui()->PageControl1->setCurrentWidget(ui()->PaletteSheet);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ui()->PaletteSpin->value(), 3);
        QCOMPARE(ui()->TryPaletteSpin->value(), 3);
        QCOMPARE(ui()->SelectedPalettePanel->text(), QStringLiteral("3"));
    }

    void coloursUnderTheMouseAndSelected() {
        Load({0x2C, 0x10});
        ClickRow(1);
        ColourSwatchGrid* grid = ui()->mbColorPalette1;
        // The centre of the top left cell, which holds colour 0 of the palette.
        const QPoint firstCell(grid->cellSize() / 2, grid->cellSize() / 2);
        QTest::mouseMove(grid, firstCell);
        QTest::mouseClick(grid, Qt::LeftButton, {}, firstCell);
        const QColor expected = DisplayOf(plan.palettes[0].rawColours[0]);
        QCOMPARE(ui()->sc->colour(), expected);
        QCOMPARE(grid->selectedColour(), expected);
        // A new texture selection clears the selected colour.
        ClickRow(2);
        QVERIFY(!ui()->sc->colour().isValid());
    }

    void topLeftQuarterLogsClickPositions() {
        // With room for the quarter at its full size, a widget position is a picture pixel.
        form->resize(2400, 1600);
        QCoreApplication::processEvents();
        // Equal sizes mean the picture is drawn unscaled. Without this check, a scaled quarter
        // could make the logged position differ from the clicked one.
        QCOMPARE(ui()->tlImage->pictureRect().size(), ui()->tlImage->preferredSize());
        const QPoint origin = ui()->tlImage->pictureRect().topLeft();
        // The picture need not begin at the widget's corner, so the click is offset by its origin,
        // while the log must count from the picture's own corner.
        QTest::mouseClick(ui()->tlImage, Qt::LeftButton, {}, origin + QPoint(10, 20));
        QCOMPARE(MemoLines(ui()->ProcessingMemo).last(), QStringLiteral("x,y: 10, 20"));
    }

    void missingPaletteShowsGrey() {
        // The archive holds palettes 1 and 2 only, so 99 cannot be found.
        Load({0x2C, 0x10}, {1, 99});
        ClickRow(2);
        QVERIFY(MemoLines(ui()->ProcessingMemo).last().contains(QStringLiteral("99")));
        // Without a palette the pixel's index itself serves as the grey level: index 40 would show
        // as (40, 40, 40).
        const int v = plan.textures[1].pixels[0];
        QCOMPARE(PixelOf(ui()->FullImage, 0, 255), QColor(v, v, v));
    }

    void exportWritesEveryTextureAndLogsTheRun() {
        const QString out = Path("out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        // One ID below and one above FF, so the file names are checked with two and with three hex
        // digits.
        Load({0x05, 0x12C});
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        const QStringList files = FilesIn(out);
        // Each texture gives 37 files, the raw picture among them, so two textures give 74.
        QCOMPARE(files.size(), 2 * 37);
        QVERIFY(files.contains(QStringLiteral("05raw.bmp")));
        QVERIFY(files.contains(QStringLiteral("05B4.bmp")));
        QVERIFY(files.contains(QStringLiteral("12C00.bmp")));
        // An 8 bit bitmap of 256 x 256: 54 bytes of headers, 256 * 4 bytes of colour table and
        // 65536 pixel bytes add up to 66614.
        QCOMPARE(ReadAll(out + "/12Craw.bmp").size(), 66614);
        // The log has a start line with the folder, one line per texture in archive order, and a
        // closing line that appears only when the run completes.
        const QStringList expected = {form->MainString(27) + out, out + "/05", out + "/12C",
                                      form->MainString(257)};
        QCOMPARE(MemoLines(ui()->ProcessingMemo), expected);
        // Without a selection before, the run leaves the first texture selected and shown.
        QCOMPARE(ui()->StringGrid1->currentRow(), 0);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("05"));
        QCOMPARE(form->state().CurrentTexture->ID, 0x05);
    }

    // After an export the page shows one texture, the one selected before: its row, its
    // picture, its palette's swatches and its owners. Sorted and filtered, the export
    // still writes every texture in the archive's order.
    void exportShowsTheSelectedTextureAgainWhateverTheSortAndFilter() {
        const QString out = Path("out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        Load({0x2C, 0x10, 0x05}, {1, 2, 1});
        ClickRow(2);
        // Kept from before the export, to compare with what the page shows after it.
        const QImage picture = ui()->FullImage->pixmap().toImage();
        const QList<QColor> swatches = ui()->mbColorPalette1->colours();
        auto* grid = static_cast<StringGridTable*>(ui()->StringGrid1);
        grid->sortRows(0, Qt::AscendingOrder); // 05, 10, 2C
        QCOMPARE(StringGrid::Cell(grid, 1, 0), QStringLiteral("05"));
        auto* filter = form->findChild<QLineEdit*>(QStringLiteral("TextureFilterEdit"));
        // Tex1 is the name of texture 10, which the sort has put in the middle, so the rows on
        // both sides of it must be hidden.
        filter->setText(QStringLiteral("Tex1"));
        QVERIFY(grid->isRowHidden(0) && !grid->isRowHidden(1) && grid->isRowHidden(2));

        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(FilesIn(out).size(), 3 * 37);
        // Skips the start line and takes the three texture lines. They follow the archive, not the
        // sorted table, and include the two hidden textures.
        QCOMPARE(MemoLines(ui()->ProcessingMemo).mid(1, 3),
                 (QStringList{out + "/2C", out + "/10", out + "/05"}));
        // currentRow counts from 0 and Cell counts the header as row 0, hence the + 1.
        QCOMPARE(StringGrid::Cell(grid, grid->currentRow() + 1, 0), QStringLiteral("10"));
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("10"));
        QCOMPARE(ui()->CurPalettePanel->text(), QStringLiteral("2"));
        QCOMPARE(form->state().CurrentTexture->ID, 0x10);
        QCOMPARE(ui()->FullImage->pixmap().toImage(), picture);
        QCOMPARE(ui()->mbColorPalette1->colours(), swatches);
        QCOMPARE(ui()->SelPOwnerPanel->text(), QStringLiteral("Palette maker"));
    }

    // Header clicks sort by the column (numbers as numbers), then back; a click on a row
    // selects that row's texture whatever its position; Ctrl+C copies the selected rows,
    // and with every row selected the whole table in the archive's order.
    void headerClicksSortAndCtrlCCopiesRows() {
        Load({0x2C, 0x10, 0x05, 0x0A}, {2, 1, 2, 1});
        auto* grid = static_cast<StringGridTable*>(ui()->StringGrid1);
        // Reads a column from top to bottom as currently displayed. It starts at row 1 to leave
        // out the header.
        const auto column = [grid](int c) {
            QStringList cells;
            for (int r = 1; r < StringGrid::RowCount(grid); ++r) {
                cells.append(StringGrid::Cell(grid, r, c));
            }
            return cells;
        };
        // The archive's order, 2C, 10, 05, 0A. It differs from both sorted orders, so the third
        // click and the full copy can be told apart from a sort.
        const QStringList described = column(0);
        QHeaderView* header = grid->horizontalHeader();
        const QPoint idHeader(header->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, idHeader);
        QCOMPARE(column(0), (QStringList{"05", "0A", "10", "2C"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, idHeader);
        QCOMPARE(column(0), (QStringList{"2C", "10", "0A", "05"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, idHeader);
        QCOMPARE(column(0), described);
        // Qt uses section -1 for no sort indicator.
        QCOMPARE(header->sortIndicatorSection(), -1);
        grid->sortRows(0, Qt::DescendingOrder);
        // In descending order the last row is 05, the archive's third texture, with palette 2. A
        // lookup by row position would find 0A with palette 1 instead.
        ClickRow(4); // 05
        QCOMPARE(form->state().CurrentTexture->ID, 0x05);
        QCOMPARE(ui()->CurPalettePanel->text(), QStringLiteral("2"));

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // Each copied line ends with a line break, so a single one means that only the selected
        // row was copied.
        QCOMPARE(QApplication::clipboard()->text().count('\n'), 1);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("05\tTex2\t")));
        grid->selectAll();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        // The header line plus four textures.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].section('\t', 0, 0), StringGrid::Cell(grid, 0, 0));
        QStringList ids;
        for (const QString& line : lines.mid(1)) {
            ids.append(line.section('\t', 0, 0));
        }
        // The table is still sorted in descending order here, yet the copied IDs must come in the
        // archive's order.
        QCOMPARE(ids, described);
    }

    void cancelledExportSaysSoAndKeepsItsFiles() {
        const QString out = Path("out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        Load({0x05, 0x10, 0x11}, {1, 2, 1});
        // Cancel as soon as the dialog lets us once a texture's files are written (they go
        // in place with the next commit of the export's batch, at the latest on the cancel).
        QTimer poll;
        // With an interval of 0 this runs whenever the export lets events through. A progress
        // value of 1 means one texture is finished, so the cancel comes in the middle of the run.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* progress = form->findChild<QProgressDialog*>();
            if (progress != nullptr && progress->value() >= 1) {
                progress->cancel();
            }
        });
        poll.start(0);
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        poll.stop();
        const qsizetype files = FilesIn(out).size();
        // At least one texture was written and at least one was left out. The remainder check that
        // follows shows that no texture was left with only part of its files.
        QVERIFY(files >= 37 && files < 3 * 37);
        QCOMPARE(files % 37, 0);
        const QStringList lines = MemoLines(ui()->ProcessingMemo);
        // The message must agree with the files on disk: 74 files, for example, require "cancelled
        // after 2 of 3".
        const QString said = QStringLiteral("cancelled after %1 of 3").arg(files / 37);
        QVERIFY2(lines.last().contains(said), qPrintable(lines.last()));
        QVERIFY(!lines.contains(form->MainString(257)));
    }

    void exportOfAnArchiveWithoutTexturesWritesNothing() {
        const QString out = Path("out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        Load({});
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        QVERIFY(FilesIn(out).isEmpty());
        // An empty archive still counts as a completed run, so the start and closing lines appear
        // with nothing between them.
        const QStringList expected = {form->MainString(27) + out, form->MainString(257)};
        QCOMPARE(MemoLines(ui()->ProcessingMemo), expected);
    }

#ifdef QUARNITE_CLI
    // Built only when QUARNITE_CLI is defined, as a string literal with the path of the command
    // line program. The same demo archive is exported by the window and by that program, and both
    // must produce identical files.
    void demoArchiveExportMatchesTheCommandLine() {
        Tools::WriteDemoWorkspace(Path("demo").toStdString());
        const QString out = Path("window-out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        // Queued before the click, because the button's file dialog is answered from this list.
        dialogs.openAnswers = {Path("demo/Felder.tex")};
        QTest::mouseClick(ui()->FelderPathButton, Qt::LeftButton);
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        const QStringList files = FilesIn(out);
        QCOMPARE(files.size(), (StringGrid::RowCount(ui()->StringGrid1) - 1) * 37);
        // An empty table would satisfy the comparison above with 0 files, so at least one texture
        // is required.
        QVERIFY(files.size() >= 37);

        const QString cliOut = Path("cli-out");
        QProcess cli;
        cli.start(QStringLiteral(QUARNITE_CLI), {QStringLiteral("export"), Path("demo/Felder.tex"), cliOut});
        // Waits up to 60 seconds; a program that fails to start or does not end in time fails the
        // test here.
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // Both lists are sorted by name, so this compares the complete sets of names. The loop
        // then compares contents byte by byte and names the first file that differs.
        QCOMPARE(FilesIn(cliOut), files);
        for (const QString& name : files) {
            QVERIFY2(ReadAll(out + "/" + name) == ReadAll(cliOut + "/" + name), qPrintable(name));
        }
    }
#endif

    void exportIntoAMissingFolderStopsAtTheFirstFile() {
        // The folder is deliberately not created, so the first file cannot be written.
        const QString out = Path("missing");
        ui()->TexturePathPanel->setText(out);
        Load({0x05, 0x10});
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        // Exactly one message shows that the run stops at the first failure and does not report
        // each file in turn.
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(out + "/05raw.bmp: "), qPrintable(dialogs.messages[0]));
        const QStringList lines = MemoLines(ui()->ProcessingMemo);
        // The texture's line is logged before its files are written, so it is the last one, and
        // neither the second texture nor the closing line follows.
        QCOMPARE(lines.last(), out + "/05");
        QVERIFY(!lines.contains(form->MainString(257)));
    }

    void exportWithoutArchiveSaysSo() {
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        // Without an archive the export is turned down before it logs even its start line.
        QVERIFY(MemoLines(ui()->ProcessingMemo).isEmpty());
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});
    }

    void paletteUseCountOfTheSelectedPalette() {
        // Calls the menu's handler directly and goes through its answers in order: text 171
        // without an archive, text 172 with an archive but no selected texture, and then the
        // count.
        form->RemoveItemClick();
        QCOMPARE(dialogs.messages.last(), form->MainString(171));
        Load({0x2C, 0x10, 0x11}, {1, 2, 1});
        form->RemoveItemClick();
        QCOMPARE(dialogs.messages.last(), form->MainString(172));
        ClickRow(1);
        form->RemoveItemClick();
        // Palette 1 is used by 2C and 11, so the count is 2, in the same wording the context menu
        // test expects.
        QCOMPARE(dialogs.messages.last(), "Palette 1" + form->MainString(253) + "2" + form->MainString(254));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc file is included after it because a class with Q_OBJECT that is defined in a .cpp file
// needs its generated code in the same file.
QTEST_MAIN(TexturePageTest)
#include "test_texture_page.moc"
