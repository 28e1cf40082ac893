// Handlers of the island map: creating and drawing it, painting the visible part, the
// tile size and zooming at the mouse, the map kind, the mark colours, the tile under the
// mouse, and saving the map as a PNG file on a worker thread.
#include "picture_adapter.h"
#include "memo_lines.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "app/widgets/map_canvas.h"
#include "islandmap/map_png.h"
#include "islandmap/tile_pictures.h"
#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "islandviews/tile_size.h"
#include "texarchive/texture_row.h"
#include "platform/output_file.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

QColor PanelColour(const QLabel* panel) {
    return panel->property("colour").value<QColor>();
}

void SetPanelColour(QLabel* panel, const QColor& colour) {
    panel->setProperty("colour", colour);
    panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

// The island width shown in IslandSizePanel, or 0 while no island is open.
int ShownIslandWidth(const QLabel* panel) {
    bool ok = false;
    const int width = panel->text().trimmed().toInt(&ok);
    return ok && width > 0 ? width : 0;
}

// The width the map is drawn for: the shown width, or 0 (no map) without an island or
// for an island wider than its layers, whose map would be all white beyond row 400 and
// could run to billions of pixels (a width of 65,535 at 2 pixels a tile).
int MapIslandWidth(const QLabel* panel) {
    const int width = ShownIslandWidth(panel);
    return width <= TexGlobals::IslandGridSize ? width : 0;
}

QString TooWideText(const QString& text, int width) {
    return QString(text).arg(width).arg(TexGlobals::IslandGridSize);
}

// One zoom step: x1.25 rounded, at least one pixel, within the sizes the map offers.
int ZoomedTileSize(int size, int steps) {
    for (; steps > 0; --steps) {
        size = std::max(size + 1, static_cast<int>(std::lround(size * 1.25)));
    }
    for (; steps < 0; ++steps) {
        size = std::min(size - 1, static_cast<int>(std::lround(size / 1.25)));
    }
    return std::clamp(size, IslandViews::SmallestTileSize, IslandViews::LargestTileSize);
}

// The window's tile pictures as a list of its own for the worker: copies of the pictures
// (a few kilobytes each), at the same positions.
std::unique_ptr<IslandViews::ImageDataList> CopyPictures(const IslandViews::ImageDataList& pictures) {
    auto copy = std::make_unique<IslandViews::ImageDataList>();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const TImageData* entry = pictures.At(static_cast<int64_t>(i));
        copy->Append(entry->ID, entry->Image);
    }
    return copy;
}

// What the map draws of an island: its layers and its two mark lists.
std::shared_ptr<const TexGlobals::State> CopyIslandForMap(const TexGlobals::State& s) {
    auto island = std::make_shared<TexGlobals::State>();
    *island->IslandGrid = *s.IslandGrid;
    for (const auto& record : s.DepositList) {
        island->DepositList.push_back(std::make_unique<TexGlobals::MineRecord>(*record));
    }
    for (const auto& record : s.MineList) {
        island->MineList.push_back(std::make_unique<TexGlobals::MineRecord>(*record));
    }
    return island;
}

} // namespace

void TForm1::connectMapPage() {
    MapCanvas* canvas = ui->MyCanvas;
    canvas->setAutoFillBackground(false);
    canvas->setPainter([this](QPainter& painter, const QRect& rect) { MyCanvasPaint(painter, rect); });
    connect(canvas, &MapCanvas::mouseReleased, this,
            [this](const QPoint& pos) { guarded([this, pos] { MyCanvasMouseUp(pos.x(), pos.y()); }); });
    connect(canvas, &MapCanvas::mouseMoved, this,
            [this](const QPoint& pos) { guarded([this, pos] { ShowMapCell(pos.x(), pos.y()); }); });
    connect(canvas, &MapCanvas::mouseLeft, ui->MapStatusLabel, &QLabel::clear);
    connect(canvas, &MapCanvas::zoomRequested, this, [this](int steps, const QPoint& anchor) {
        guarded([this, steps, anchor] { ZoomIslandMap(steps, anchor); });
    });
    // The zoom keys work while the map page is shown; they zoom at the mouse when it is
    // over the visible map, otherwise at the middle of the view.
    const auto zoomKeys = [this](const QList<QKeySequence>& keys, int steps) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, ui->CanvasScroller);
            connect(shortcut, &QShortcut::activated, this, [this, steps] {
                guarded([this, steps] {
                    std::optional<QPoint> anchor = ui->MyCanvas->hoverPosition();
                    const QRect shown(ui->MyCanvas->mapFrom(ui->CanvasScroller->viewport(), QPoint(0, 0)),
                                      ui->CanvasScroller->viewport()->size());
                    if (anchor && !shown.contains(*anchor)) {
                        anchor.reset();
                    }
                    ZoomIslandMap(steps, anchor);
                });
            });
        }
    };
    // Ctrl+= too: the same key as plus without Shift on many keyboards.
    QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    if (!zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal))) {
        zoomIn.append(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    }
    zoomKeys(zoomIn, 1);
    zoomKeys(QKeySequence::keyBindings(QKeySequence::ZoomOut), -1);

    canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(MainString(TextLine::SaveMapButton), this,
                       [this] { guarded([this] { SaveIslandMapClick(); }); });
        menu.exec(ui->MyCanvas->mapToGlobal(pos));
    });
    connect(ui->SaveMapButton, &QPushButton::clicked, this,
            [this] { guarded([this] { SaveIslandMapClick(); }); });

    connect(ui->TileSizeSpin, &QSpinBox::valueChanged, this,
            [this] { guarded([this] { TileSizeSpinChange(); }); });
    for (QRadioButton* radio : {ui->BmpRadio, ui->FruchtRadio, ui->HeightRadio}) {
        connect(radio, &QRadioButton::clicked, this, [this] { guarded([this] { SimpleRadioChange(); }); });
    }
    connect(ui->FullViewButton, &QPushButton::clicked, this,
            [this] { guarded([this] { FullViewButtonClick(); }); });
    // The two colour panels are labels; their clicks come through the event filter.
    ui->MinenColPanel->installEventFilter(this);
    ui->AbbauColPanel->installEventFilter(this);
}

void TForm1::CreateIslandMap() {
    // Every island width gives a side of width x tile size; without an island (or for one
    // wider than its layers) the map is a white square of 400 pixels.
    IslandMap.side = IslandViews::MapSide(MapIslandWidth(ui->IslandSizePanel), MapTileSize);
    IslandMap.drawn = false;
    IslandMap.island.reset();
    ui->MyCanvas->setFixedSize(IslandMap.side, IslandMap.side);
    ui->MyCanvas->update();
    ui->MapStatusLabel->clear();
}

void TForm1::GetTexturesForTheGrid() {
    // The check is the step of opening an island that writes its layers last; the next
    // drawing copies the new island.
    mapIsland_.reset();
    const int shownWidth = ShownIslandWidth(ui->IslandSizePanel);
    if (shownWidth == 0) {
        return;
    }
    const IslandViews::TileCheckReport report =
        IslandViews::GetTexturesForTheGrid(State, ImageDataList, shownWidth, PathOf(ui->TexturePathPanel->text()));
    MemoLines memo(ui->GridMemo);
    using Kind = IslandViews::TileCheckLine::Kind;
    for (const IslandViews::TileCheckLine& line : report.lines) {
        const QString file = QtPathText::ShownPath(line.file);
        switch (line.kind) {
        case Kind::NotFound:
        case Kind::MissingCount:
        case Kind::ExportHint:
            // Each missing file is named once below and counted as files, not cells.
            break;
        case Kind::Loaded:
            memo.Add(file + QStringLiteral(" ok"));
            break;
        case Kind::Unreadable:
            memo.Add(file + (line.file.extension() == ".png"
                                 ? QStringLiteral(" is no readable PNG; its tiles stay white")
                                 : QStringLiteral(" is no readable bitmap; its tiles stay white")));
            break;
        case Kind::LoadedCount:
            memo.Add(MainString(261) + QString::number(line.count));
            break;
        case Kind::UnreadableCount:
            memo.Add(QStringLiteral("Tile files unreadable: ") + QString::number(line.count));
            break;
        case Kind::BothFormatsCount:
            memo.Add(QStringLiteral("Tiles with both a BMP and a PNG file (the BMP is used): ") +
                     QString::number(line.count));
            break;
        }
    }
    const QString notFound = MainString(263).trimmed();
    for (const std::filesystem::path& file : report.missingFiles) {
        memo.Add(notFound + QLatin1Char(' ') + QtPathText::ShownPath(file));
    }
    if (!report.missingFiles.empty()) {
        memo.Add(MainString(TextLine::TileFilesMissing).arg(report.missingFiles.size()));
        memo.Add(MainString(264) + ui->TexturePathButton->text());
    }
    if (MapIslandWidth(ui->IslandSizePanel) == 0) {
        memo.Add(TooWideText(MainString(TextLine::IslandTooWide), shownWidth));
    }
}

void TForm1::ReloadTilePictures() {
    // Positions in the old list mean nothing in the new one; the renderer checks a
    // cell's tile ID against the picture it finds, so a stale position draws white.
    MapRenderer.ClearCache();
    ImageDataList = IslandViews::ImageDataList();
    if (ui->IslandCheckPanel->text().size() < 5 || ShownIslandWidth(ui->IslandSizePanel) == 0) {
        return;
    }
    ui->GridMemo->clear();
    GetTexturesForTheGrid();
    DrawIslandMap();
    ui->MyCanvas->update();
}

void TForm1::DrawIslandMap() {
    // Nothing to draw while no island is open, or for an island wider than its layers.
    const int width = MapIslandWidth(ui->IslandSizePanel);
    if (width == 0) {
        return;
    }
    IslandViews::MapStyle style;
    style.kind = ui->BmpRadio->isChecked()      ? IslandViews::MapKind::Texture
                 : ui->FruchtRadio->isChecked() ? IslandViews::MapKind::Fertility
                                                : IslandViews::MapKind::Height;
    style.depositColour = PanelColour(ui->MinenColPanel).rgb();
    style.miningColour = PanelColour(ui->AbbauColPanel).rgb();
    style.numberTileSize = ui->TileSizeSpin->value();
    ApplyHighlight(style);

    // The island is copied once; a new kind, colour or tile size draws the same copy.
    if (!mapIsland_) {
        mapIsland_ = CopyIslandForMap(State);
    }
    IslandMap.geometry = IslandViews::MapGeometry{IslandMap.side, width};
    IslandMap.style = style;
    IslandMap.island = mapIsland_;
    IslandMap.drawn = true;
}

QImage TForm1::islandMapPicture(const QRect& region) {
    QImage picture(region.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (IslandMap.drawn) {
        MapRenderer.DrawRegion(*IslandMap.island, ImageDataList, IslandMap.geometry, IslandMap.style,
                               PictureAdapter::ToPixelRect(region), PictureAdapter::MapViewOf(picture));
    }
    return picture;
}

void TForm1::MyCanvasPaint(QPainter& painter, const QRect& rect) {
    QWidget* canvas = ui->MyCanvas;
    if (canvas->width() != IslandMap.side || canvas->height() != IslandMap.side) {
        // The size change brings another paint event.
        canvas->setFixedSize(IslandMap.side, IslandMap.side);
        return;
    }
    if (!IslandMap.drawn) {
        painter.fillRect(rect, Qt::white);
        return;
    }
    // One buffer for all paint events, grown to the largest part asked for.
    if (mapPaintBuffer_.width() < rect.width() || mapPaintBuffer_.height() < rect.height()) {
        mapPaintBuffer_ = QImage(std::max(rect.width(), mapPaintBuffer_.width()),
                                 std::max(rect.height(), mapPaintBuffer_.height()), QImage::Format_RGB32);
    }
    MapRenderer.DrawRegion(*IslandMap.island, ImageDataList, IslandMap.geometry, IslandMap.style,
                           PictureAdapter::ToPixelRect(rect), PictureAdapter::MapViewOf(mapPaintBuffer_));
    painter.drawImage(rect.topLeft(), mapPaintBuffer_, QRect(QPoint(0, 0), rect.size()));
}

void TForm1::TileSizeSpinChange() {
    MapTileSize = static_cast<uint16_t>(ui->TileSizeSpin->value());
    // Only with an island open.
    if (ui->IslandCheckPanel->text().size() >= 5) {
        // The cell at the middle of the view stays there, as when zooming with the wheel.
        QScrollArea* scroller = ui->CanvasScroller;
        const QPoint middle = scroller->viewport()->rect().center();
        const QPoint anchor = ui->MyCanvas->mapFrom(scroller->viewport(), middle);
        const int oldCell = IslandMap.drawn ? IslandMap.geometry.cellSize() : 0;
        CreateIslandMap();
        DrawIslandMap();
        if (IslandMap.drawn && oldCell > 0) {
            const int newCell = IslandMap.geometry.cellSize();
            const auto scaled = [&](int v) { return static_cast<int>(int64_t{v} * newCell / oldCell); };
            scroller->horizontalScrollBar()->setValue(scaled(anchor.x()) - middle.x());
            scroller->verticalScrollBar()->setValue(scaled(anchor.y()) - middle.y());
        }
        ui->MyCanvas->repaint();
    }
}

void TForm1::ZoomIslandMap(int steps, std::optional<QPoint> anchor) {
    QSpinBox* spin = ui->TileSizeSpin;
    const int size = ZoomedTileSize(spin->value(), steps);
    if (size == spin->value()) {
        return;
    }
    QScrollArea* scroller = ui->CanvasScroller;
    MapCanvas* canvas = ui->MyCanvas;
    if (!anchor) {
        anchor = canvas->mapFrom(scroller->viewport(), scroller->viewport()->rect().center());
    }
    // Where the anchor is on screen, and the map pixel under it in cells of the old size.
    const QPoint onScreen = canvas->mapTo(scroller->viewport(), *anchor);
    const int oldSide = IslandMap.side;
    const int oldCell = IslandMap.drawn ? IslandMap.geometry.cellSize() : 0;
    spin->setValue(size); // redraws the map at the new size
    if (!IslandMap.drawn || oldCell <= 0 || IslandMap.side == oldSide) {
        return;
    }
    // The anchor's point of its cell scales with the cell, so the same cell comes to lie
    // under the anchor (unless the scroll bars reach their ends).
    const int newCell = IslandMap.geometry.cellSize();
    const auto scaled = [&](int v) { return static_cast<int>(int64_t{v} * newCell / oldCell); };
    scroller->horizontalScrollBar()->setValue(scaled(anchor->x()) - onScreen.x());
    scroller->verticalScrollBar()->setValue(scaled(anchor->y()) - onScreen.y());
    if (canvas->hoverPosition()) {
        const QPoint under = canvas->mapFrom(scroller->viewport(), onScreen);
        ShowMapCell(under.x(), under.y());
    }
}

void TForm1::SimpleRadioChange() {
    DrawIslandMap();
    ui->MyCanvas->repaint();
}

void TForm1::MinenColPanelClick(QLabel* panel) {
    const QColor colour = dialogs_.chooseColour(this, PanelColour(panel));
    if (!colour.isValid()) {
        return;
    }
    SetPanelColour(panel->property("tag").toInt() == 0 ? ui->MinenColPanel : ui->AbbauColPanel, colour);
    DrawIslandMap();
    ui->MyCanvas->repaint();
}

void TForm1::MyCanvasMouseUp(int x, int y) {
    const int tileSize = ui->TileSizeSpin->value();
    ui->PosXPanel->setText(QString::number(x / tileSize));
    ui->PosYPanel->setText(QString::number(y / tileSize));
}

void TForm1::ShowMapCell(int x, int y) {
    QLabel* status = ui->MapStatusLabel;
    const int t = IslandMap.drawn ? IslandMap.geometry.cellSize() : 0;
    const int cells = std::min(IslandMap.geometry.islandWidth, TexGlobals::IslandGridSize);
    if (t <= 0 || x < 0 || y < 0 || x / t >= cells || y / t >= cells) {
        status->clear();
        return;
    }
    // Rows of the layers run across the map, columns down.
    status->setText(MapCellText(x / t, y / t));
}

QString TForm1::MapCellText(int row, int column) const {
    const TexGlobals::IslandGrid& grid = *IslandMap.island->IslandGrid;
    const uint16_t id = grid.TileTexture[row][column];
    const int group = id >> 8;
    QString groupText = QString::fromStdString(TexArchive::TextureIdText(group));
    const TexGlobals::TextureRecord* texture = TexGlobals::TextureWithId(State, group);
    groupText += texture != nullptr
                     ? QLatin1Char(' ') + QString::fromStdString(TexGlobals::ToDisplayText(texture->Name))
                     : MainString(TextLine::NotInArchive);
    return MainString(TextLine::MapCellStatus)
        .arg(row)
        .arg(column)
        .arg(QString::number(id, 16).rightJustified(4, QLatin1Char('0')).toUpper())
        .arg(groupText)
        .arg(grid.TileRotation[row][column])
        .arg(grid.TileHeight[row][column])
        .arg(grid.TileFertility[row][column]);
}

void TForm1::FullViewButtonClick() {
    // The open island's width as shown; the island buffer may hold another island after a
    // statistics run. Without an island the tile size stays.
    const int width = ShownIslandWidth(ui->IslandSizePanel);
    if (width == 0) {
        return;
    }
    // The largest tile size at which the whole map fits the room the view has without
    // scroll bars, in both directions; the smallest when none does.
    const QSize room = ui->CanvasScroller->maximumViewportSize();
    int size = IslandViews::SmallestTileSize;
    for (int t = IslandViews::LargestTileSize; t > IslandViews::SmallestTileSize; --t) {
        if (IslandViews::MapSide(width, t) <= room.width() &&
            IslandViews::MapSide(width, t) <= room.height()) {
            size = t;
            break;
        }
    }
    ui->TileSizeSpin->setValue(size);
}

void TForm1::SaveIslandMapClick() {
    if (savingMap_) {
        // The save dialog keeps clicks away from the window; a click that still arrives
        // (a shortcut, a second button) is told why nothing happens.
        dialogs_.message(this, QStringLiteral("A map is being saved. Wait until it is done, or cancel it."));
        return;
    }
    const int shownWidth = ShownIslandWidth(ui->IslandSizePanel);
    if (shownWidth > TexGlobals::IslandGridSize) {
        throw std::runtime_error(TooWideText(MainString(TextLine::IslandTooWide), shownWidth).toStdString());
    }
    // Suggested: <island>-<kind>-<tile size>.png, in the folder of the last map saved (the
    // island's own folder before the first).
    const QFileInfo islandFile(ui->IslandCheckPanel->text());
    const char* kind = ui->BmpRadio->isChecked()      ? "texture"
                       : ui->FruchtRadio->isChecked() ? "fertility"
                                                      : "height";
    const QString folder = lastMapSaveFolder_.isEmpty() ? islandFile.absolutePath() : lastMapSaveFolder_;
    const QString suggested =
        QDir(folder).filePath(QStringLiteral("%1-%2-%3.png")
                                  .arg(islandFile.completeBaseName(), QLatin1String(kind))
                                  .arg(ui->TileSizeSpin->value()));
    const QString fileName = dialogs_.saveFile(this, MainString(TextLine::SaveMapTitle), suggested,
                                               MainString(TextLine::FilterPng), QStringLiteral("png"));
    if (fileName.isEmpty()) {
        return;
    }
    lastMapSaveFolder_ = QFileInfo(fileName).absolutePath();
    // The worker draws from what is its own or read-only: the island copy the map shows,
    // a list of the tile pictures, and a renderer whose picture cache is its own.
    const std::shared_ptr<const TexGlobals::State> island =
        IslandMap.drawn ? IslandMap.island : std::make_shared<const TexGlobals::State>();
    const std::unique_ptr<IslandViews::ImageDataList> pictures = CopyPictures(ImageDataList);
    const IslandViews::MapGeometry geometry =
        IslandMap.drawn ? IslandMap.geometry : IslandViews::MapGeometry{IslandMap.side, 0};
    const IslandViews::MapStyle style = IslandMap.style;
    const std::filesystem::path target = PathOf(fileName);
    // Neither the island nor a tile file that the map reads may be overwritten by it.
    Platform::CheckOutputTarget(target, IslandViews::MapSaveInputs(PathOf(ui->IslandCheckPanel->text()), *island,
                                                                   geometry.islandWidth,
                                                                   PathOf(ui->TexturePathPanel->text())));

    std::atomic<int> rowsDone{0};
    std::atomic<bool> cancelled{false};
    bool written = false;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            IslandViews::IslandMapRenderer renderer;
            written = IslandViews::WriteMapPng(target, renderer, *island, *pictures, geometry, style,
                                               [&](int done, int) {
                                                   rowsDone.store(done, std::memory_order_relaxed);
                                                   return !cancelled.load(std::memory_order_relaxed);
                                               });
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QProgressDialog progress(MainString(TextLine::SavingMap).arg(geometry.side) + QLatin1Char('\n') +
                                 QDir::toNativeSeparators(fileName),
                             MainString(TextLine::Cancel), 0, geometry.side, this);
    progress.setObjectName(QStringLiteral("SaveMapProgress"));
    progress.setWindowTitle(ui->SaveMapButton->text());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.show();
    connect(&progress, &QProgressDialog::canceled, &progress,
            [&cancelled] { cancelled.store(true, std::memory_order_relaxed); });
    // The window's own event loop runs meanwhile, so it stays painted; the dialog keeps
    // it from taking other clicks.
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    connect(&tick, &QTimer::timeout, &progress, [&] {
        if (progress.wasCanceled()) {
            cancelled.store(true, std::memory_order_relaxed); // also a cancel() without the button
        } else {
            progress.setValue(rowsDone.load(std::memory_order_relaxed));
        }
    });
    savingMap_ = true;
    mapSaveCancel_ = &cancelled;
    const struct SaveEnds {
        TForm1& form;
        ~SaveEnds() {
            form.savingMap_ = false;
            form.mapSaveCancel_ = nullptr;
        }
    } saveEnds{*this};
    if (mapSaveHook_) {
        mapSaveHook_(progress);
    }
    tick.start(50);
    worker->start();
    loop.exec();
    // The loop also ends when the program quits (a logout, say): the save is cancelled
    // then, so the program does not wait for the whole file and leaves none behind.
    if (!worker->isFinished()) {
        cancelled.store(true, std::memory_order_relaxed);
    }
    worker->wait();
    tick.stop();
    progress.close();

    if (closeAfterMapSave_) {
        // The window was closed during the save: the save was cancelled, now it closes.
        closeAfterMapSave_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (written) {
        dialogs_.message(
            this, MainString(TextLine::SavedMap).arg(geometry.side).arg(QDir::toNativeSeparators(fileName)));
    }
}
