// Handlers of the island map: creating and drawing it, painting the visible part, the
// tile size, the map kind, the mark colours, the tile under the mouse, and saving the
// map as a PNG file.
#include "memo_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "app/widgets/map_canvas.h"
#include "islandviews/map_png.h"
#include "islandviews/tile_pictures.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>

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

} // namespace

void TForm1::connectMapPage() {
    MapCanvas* canvas = ui->MyCanvas;
    canvas->setAutoFillBackground(false);
    canvas->setPainter([this](QPainter& painter, const QRect& rect) { MyCanvasPaint(painter, rect); });
    connect(canvas, &MapCanvas::mouseReleased, this,
            [this](const QPoint& pos) { guarded([this, pos] { MyCanvasMouseUp(pos.x(), pos.y()); }); });
    connect(canvas, &MapCanvas::zoomRequested, this, [this](int steps) {
        guarded([this, steps] { ui->TileSizeSpin->setValue(ui->TileSizeSpin->value() + steps); });
    });
    canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Save map as PNG..."), this,
                       [this] { guarded([this] { SaveIslandMapClick(); }); });
        menu.exec(ui->MyCanvas->mapToGlobal(pos));
    });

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
    // Every island width gives a side of width x tile size; without an island the map is
    // a white square of 400 pixels.
    IslandMap.side = IslandViews::MapSide(ShownIslandWidth(ui->IslandSizePanel), MapTileSize);
    IslandMap.drawn = false;
    IslandMap.island.reset();
    ui->MyCanvas->setFixedSize(IslandMap.side, IslandMap.side);
    ui->MyCanvas->update();
}

void TForm1::GetTexturesForTheGrid() {
    const int width = ShownIslandWidth(ui->IslandSizePanel);
    if (width == 0) {
        return;
    }
    const IslandViews::TileCheckTexts texts{MainString(261).toStdString(), MainString(262).toStdString(),
                                            MainString(263).toStdString(), MainString(264).toStdString(),
                                            ui->TexturePathButton->text().toStdString()};
    const IslandViews::TileCheckReport report = IslandViews::GetTexturesForTheGrid(
        State, ImageDataList, width, PathOf(ui->TexturePathPanel->text()), texts);
    MemoLines memo(ui->GridMemo);
    for (const std::string& line : report.lines) {
        memo.Add(QString::fromStdString(line));
    }
}

void TForm1::DrawIslandMap() {
    // Nothing to draw while no island is open.
    const int width = ShownIslandWidth(ui->IslandSizePanel);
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

    auto island = std::make_unique<TexGlobals::State>();
    *island->IslandGrid = *State.IslandGrid;
    for (const auto& record : State.DepositList) {
        island->DepositList.push_back(std::make_unique<TexGlobals::MineRecord>(*record));
    }
    for (const auto& record : State.MineList) {
        island->MineList.push_back(std::make_unique<TexGlobals::MineRecord>(*record));
    }
    IslandMap.geometry = IslandViews::MapGeometry{IslandMap.side, width};
    IslandMap.style = style;
    IslandMap.island = std::move(island);
    IslandMap.drawn = true;
}

QImage TForm1::islandMapPicture(const QRect& region) {
    QImage picture(region.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (IslandMap.drawn) {
        MapRenderer.DrawRegion(*IslandMap.island, ImageDataList, IslandMap.geometry, IslandMap.style, region,
                               picture);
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
    MapRenderer.DrawRegion(*IslandMap.island, ImageDataList, IslandMap.geometry, IslandMap.style, rect,
                           mapPaintBuffer_);
    painter.drawImage(rect.topLeft(), mapPaintBuffer_, QRect(QPoint(0, 0), rect.size()));
}

void TForm1::TileSizeSpinChange() {
    MapTileSize = static_cast<uint16_t>(ui->TileSizeSpin->value());
    // Only with an island open.
    if (ui->IslandCheckPanel->text().size() >= 5) {
        CreateIslandMap();
        DrawIslandMap();
        ui->MyCanvas->repaint();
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

void TForm1::FullViewButtonClick() {
    // The open island's width as shown; the island buffer may hold another island after a
    // statistics run. Without an island the tile size stays.
    const int width = ShownIslandWidth(ui->IslandSizePanel);
    if (width == 0) {
        return;
    }
    ui->TileSizeSpin->setValue(800 / width);
}

void TForm1::SaveIslandMapClick() {
    const QString fileName = dialogs_.saveFile(this, QStringLiteral("Save the island map"), WorkDir,
                                               QStringLiteral("PNG pictures (*.png)"), QStringLiteral("png"));
    if (fileName.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    const IslandViews::MapGeometry geometry =
        IslandMap.drawn ? IslandMap.geometry : IslandViews::MapGeometry{IslandMap.side, 0};
    IslandViews::WriteMapPng(PathOf(fileName), MapRenderer, IslandMap.drawn ? *IslandMap.island : State,
                             ImageDataList, geometry, IslandMap.style);
}
