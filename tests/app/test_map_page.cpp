// Island map tests: the tile pictures of the open island, the map as MyCanvas paints
// it, the tile size, full view, map kinds, mark colours, the tile under the mouse and
// saving the map as a PNG file.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/tform1.h"
#include "app/widgets/map_canvas.h"
#include "imaging/bmp_writer.h"
#include "inselstuff/island_colours.h"
#include "tools/demo_workspace.h"
#include "ui_tform1.h"

#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

namespace {

constexpr QRgb White = 0xFFFFFFFFu;

// How many pixels of the picture inside rect have colour.
int CountColour(const QImage& picture, const QRect& rect, QRgb colour) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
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
        ui()->GridMemo->clear();
        ui()->IslandCheckPanel->setText(Path("island.scp"));
        ui()->IslandSizePanel->setText(QString::number(width));
        ui()->TexturePathPanel->setText(Path("GFXImages"));
        form->CreateIslandMap();
        form->GetTexturesForTheGrid();
    }

    void WriteTile(const char* name, const QImage& picture) {
        QDir().mkpath(Path("GFXImages"));
        Imaging::WriteBmp24File(Path(QStringLiteral("GFXImages/") + QLatin1String(name)).toStdString(),
                                picture);
    }

    static QImage Solid(QRgb colour) {
        QImage picture(42, 42, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }

    void AddMark(std::vector<std::unique_ptr<TexGlobals::MineRecord>>& list, float across, float down,
                 uint8_t orientation = 0) {
        auto record = TexGlobals::NewMineRecord();
        record->Across = across;
        record->Down = down;
        record->Orientation = orientation;
        list.push_back(std::move(record));
    }

  private slots:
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
        QCOMPARE(MemoLines(ui()->GridMemo),
                 (QStringList{folder + "/1A2C.bmp ok", form->MainString(263) + folder + "/1A30.bmp",
                              form->MainString(263) + folder + "/1A30.bmp", form->MainString(261) + "1",
                              form->MainString(262) + "2", form->MainString(263),
                              form->MainString(264) + ui()->TexturePathButton->text()}));
        QCOMPARE(form->islandMapSide(), 800);
        QCOMPARE(ui()->MyCanvas->size(), QSize(800, 800));
        const QImage map = form->islandMapPicture(QRect(0, 0, 800, 800));
        QCOMPARE(CountColour(map, QRect(24, 40, 8, 8), qRgb(10, 200, 30)), 64);
        QCOMPARE(CountColour(map, QRect(0, 0, 800, 800), White), 800 * 800 - 64);
    }

    void theCanvasPaintsTheVisiblePartOfALargeMap() {
        WriteTile("0500.bmp", Solid(qRgb(200, 0, 0)));
        WriteTile("0504.bmp", Solid(qRgb(0, 0, 200)));
        auto& grid = *form->state().IslandGrid;
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 60; ++c) {
                grid.TileTexture[r][c] = (r + c) % 3 == 0 ? 0x0504 : 0x0500;
                grid.TileRotation[r][c] = static_cast<uint8_t>(c % 4);
            }
        }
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
        QTRY_VERIFY(scroller->horizontalScrollBar()->maximum() > 1000);
        scroller->horizontalScrollBar()->setValue(1200);
        scroller->verticalScrollBar()->setValue(1234);
        QWidget* viewport = scroller->viewport();
        const QRect shown(ui()->MyCanvas->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        QCOMPARE(shown.topLeft(), QPoint(1200, 1234));
        const QImage onScreen = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.copy(0, 0, shown.width(), shown.height()), form->islandMapPicture(shown));
        QVERIFY(CountColour(onScreen, onScreen.rect(), qRgb(255, 0, 0)) > 0); // the deposit lies in view
    }

    void tileSizeAndFullViewSizeTheMap_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tileSize");
        QTest::newRow("width 300") << 300 << 2;
        QTest::newRow("width 10: the largest tile size, not 80") << 10 << 42;
        QTest::newRow("width 100") << 100 << 8;
    }
    void tileSizeAndFullViewSizeTheMap() {
        QFETCH(int, width);
        QFETCH(int, tileSize);
        Spin()->setValue(20);
        ShowIsland(width);
        QTest::mouseClick(ui()->FullViewButton, Qt::LeftButton);
        QCOMPARE(Spin()->value(), tileSize);
        // Every width, narrow ones too, gives a side of width x tile size.
        QCOMPARE(form->islandMapSide(), width * tileSize);
        QCOMPARE(ui()->MyCanvas->width(), width * tileSize);
    }

    void withoutAnIslandDrawingRequestsDoNothing() {
        const int before = Spin()->value();
        QTest::mouseClick(ui()->FullViewButton, Qt::LeftButton);
        QCOMPARE(Spin()->value(), before);
        ui()->FruchtRadio->click();
        dialogs.colourAnswers = {QColor(0, 0, 255)};
        QTest::mouseClick(ui()->MinenColPanel, Qt::LeftButton);
        Spin()->setValue(5);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(form->islandMapSide(), 400);
        QCOMPARE(CountColour(form->islandMapPicture(QRect(0, 0, 400, 400)), QRect(0, 0, 400, 400), White),
                 400 * 400);
    }

    void radiosAndColourPanelsRedrawTheMap() {
        auto& state = form->state();
        state.IslandGrid->TileFertility[2][3] = 9;
        state.IslandGrid->TileHeight[2][3] = 100;
        AddMark(state.DepositList, 1.0f, 1.0f);
        AddMark(state.MineList, 5.0f, 5.0f, 1);
        Spin()->setValue(8);
        ShowIsland(10);
        form->DrawIslandMap();
        const QRect whole(0, 0, 80, 80);
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(255, 0, 0)), 64);
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(255, 0, 255)), 2 * 3 * 64);

        dialogs.colourAnswers = {QColor(0, 0, 255), QColor(0, 255, 0), QColor()};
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
        QCOMPARE(CountColour(form->islandMapPicture(whole), QRect(16, 24, 8, 8), qRgb(f9.r, f9.g, f9.b)), 64);
        ui()->HeightRadio->click();
        const InselStuff::Rgb h100 = colours.HeightColours[100];
        QCOMPARE(
            CountColour(form->islandMapPicture(whole), QRect(16, 24, 8, 8), qRgb(h100.r, h100.g, h100.b)),
            64);
        ui()->BmpRadio->click();
        QCOMPARE(CountColour(form->islandMapPicture(whole), whole, qRgb(0, 0, 255)), 64);
    }

    void mouseShowsTheTileAndControlWheelZooms() {
        Spin()->setValue(8);
        QTest::mouseRelease(ui()->MyCanvas, Qt::LeftButton, {}, QPoint(95, 17));
        QCOMPARE(ui()->PosXPanel->text(), QStringLiteral("11"));
        QCOMPARE(ui()->PosYPanel->text(), QStringLiteral("2"));

        const auto wheel = [this](Qt::KeyboardModifiers modifiers, int delta) {
            QWheelEvent event(QPointF(10, 10), ui()->MyCanvas->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(ui()->MyCanvas, &event);
        };
        wheel(Qt::ControlModifier, 240);
        QCOMPARE(Spin()->value(), 10);
        wheel(Qt::ControlModifier, -120);
        QCOMPARE(Spin()->value(), 9);
        wheel(Qt::NoModifier, 120);
        QCOMPARE(Spin()->value(), 9);
    }

    void theMapIsSavedAsAPngFile() {
        WriteTile("0A2C.bmp", Solid(qRgb(1, 2, 3)));
        form->state().IslandGrid->TileTexture[1][2] = 0x0A2C;
        Spin()->setValue(6);
        ShowIsland(12);
        form->DrawIslandMap();
        dialogs.saveAnswers = {Path("map.png")};
        form->SaveIslandMapClick();
        const QImage saved(Path("map.png"), "png");
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), form->islandMapPicture(QRect(0, 0, 72, 72)));
        QCOMPARE(CountColour(saved, QRect(6, 12, 6, 6), qRgb(1, 2, 3)), 36);
        QVERIFY(dialogs.messages.isEmpty());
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
            runCli({"render-map", island, "--tiles", Path("demo/GFXImages"), "--kind", kind.name, "--tile-size",
                    QString::number(Spin()->value()), "-o", out});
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
#endif
};

QTEST_MAIN(MapPageTest)
#include "test_map_page.moc"
