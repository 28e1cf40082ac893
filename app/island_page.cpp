// Handlers of opening an island: the island check (file dialog, or a double-click in
// the island list), the sequence that reads the island and shows it on the editor and
// island-check pages, and the clicks on the texture and city lists. The reading is one
// library call; these handlers show its report.
#include "memo_lines.h"
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "inselstuff/island_cities.h"
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "inselstuff/settlement_read.h"
#include "islandviews/island_open.h"
#include "texglobals/island_tallies.h"
#include "texglobals/text_encoding.h"

#include <QFile>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextBlock>

#include <charconv>
#include <functional>

namespace {

// Calls `handler` with the position of each event of one type on the watched widget.
class MouseFilter : public QObject {
  public:
    MouseFilter(QObject* parent, QEvent::Type type, std::function<void(QPoint)> handler)
        : QObject(parent), type_(type), handler_(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_) {
            handler_(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type type_;
    std::function<void(QPoint)> handler_;
};

// A position in general notation, the shortest text that reads back as the same value;
// a whole value has no decimal point.
QString FloatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, static_cast<qsizetype>(end - text));
}

QString ArchiveName(const std::string& raw) {
    return QString::fromStdString(TexGlobals::ToDisplayText(raw));
}

// A grid of `rows` rows below its header, none of them left from before.
void ClearRows(QTableWidget* grid, int rows) {
    StringGrid::SetRowCount(grid, 1);
    StringGrid::SetRowCount(grid, rows + 1);
}

} // namespace

void TForm1::connectIslandPage() {
    connect(ui->IslandCheckButton, &QPushButton::clicked, this,
            [this] { guarded([this] { IslandCheckButtonClick(); }); });
    connect(ui->ExIslandButton, &QPushButton::clicked, this,
            [this] { guarded([this] { IslandCheckButtonClick(); }); });
    auto mouseUp = [this](QTableWidget* grid, std::function<void(QPoint)> handler) {
        grid->viewport()->installEventFilter(
            new MouseFilter(this, QEvent::MouseButtonRelease, std::move(handler)));
    };
    mouseUp(ui->InselTexGrid,
            [this](QPoint p) { guarded([&] { InselTexGridMouseUp(ui->InselTexGrid, p.x(), p.y()); }); });
    mouseUp(ui->GelaendeGrid,
            [this](QPoint p) { guarded([&] { InselTexGridMouseUp(ui->GelaendeGrid, p.x(), p.y()); }); });
    mouseUp(ui->StadtListenGrid,
            [this](QPoint p) { guarded([&] { StadtListenGridMouseUp(p.x(), p.y()); }); });
    ui->InselMemo->viewport()->installEventFilter(
        new MouseFilter(this, QEvent::MouseButtonDblClick,
                        [this](QPoint p) { guarded([&] { InselMemoDblClick(p.x(), p.y()); }); }));
}

bool TForm1::ArchiveReadForIslands() {
    // The palette count is shown once an archive has been read.
    if (ui->AnzPalettenPanel->text().isEmpty()) {
        dialogs_.message(this, MainString(171));
        return false;
    }
    return true;
}

void TForm1::IslandCheckButtonClick() {
    if (!ArchiveReadForIslands()) {
        return;
    }
    const QString fileName =
        dialogs_.openFile(this, MainString(TextLine::OpenIslandTitle), ui->InselPathPanel->text(),
                          MainString(TextLine::FilterIslands), QStringLiteral("scp"));
    if (fileName.isEmpty()) {
        return;
    }
    CheckIsland(fileName);
}

void TForm1::InselMemoDblClick(int x, int y) {
    const QString fileName = ui->InselMemo->cursorForPosition(QPoint(x, y)).block().text();
    if (fileName.isEmpty() || !ArchiveReadForIslands()) {
        return;
    }
    CheckIsland(fileName);
}

void TForm1::CheckIsland(const QString& fileName) {
    ui->GridMemo->clear();
    ui->NewWriteMemo->clear();
    TexGlobals::ResetIslandState(State);
    ui->OldIDPanel->clear();
    ui->NewIDEdit->clear();
    ClearTextureHighlight();
    StringGrid::SetRowCount(ui->InselTexGrid, 1);
    MapTileSize = static_cast<uint16_t>(ui->TileSizeSpin->value());
    ui->IslandCheckPanel->setText(fileName);
    ui->MainControl->setCurrentWidget(ui->EditorSheet);
    // A file that is not there leaves the reset page as it is, without a message.
    if (InselStuff::LoadIslandFile(State, PathOf(fileName))) {
        OpenIsland(fileName, true);
    }
}

void TForm1::OpenIsland(const QString& fileName, bool showResults) {
    ui->IslandCheckPanel->setText(fileName);
    ClearRows(ui->MinenGrid, 0);
    ClearRows(ui->AbbauGrid, 0);

    // Progress lines go to the memo in batches, before each step that may take a while.
    MemoLines memo(ui->NewWriteMemo);
    std::size_t shownLines = 0;
    auto showLog = [this, &memo, &shownLines](const IslandViews::IslandReport& report) {
        for (; shownLines < report.log.size(); ++shownLines) {
            memo.Add(ProgressLineText(report.log[shownLines]));
        }
        memo.Flush();
    };
    IslandViews::OpenIslandHooks hooks;
    hooks.createIslandMap = [&](const IslandViews::IslandReport& report) {
        ui->StufenPanel->setText(QString::number(report.blockCount));
        ui->IslandSizePanel->setText(QString::number(report.width));
        ShowIslandTextures(report);
        showLog(report);
        CreateIslandMap();
    };
    hooks.getTexturesForTheGrid = [&](const IslandViews::IslandReport& report) {
        showLog(report);
        GetTexturesForTheGrid();
    };
    const IslandViews::IslandReport report =
        IslandViews::OpenIsland(State, PathOf(fileName), showResults, hooks);
    ShowSettlement(report);
    showLog(report);
    if (report.tileSize) {
        ui->TileSizeSpin->setValue(*report.tileSize);
    }
    DrawIslandMap();
    for (QTableWidget* grid :
         {ui->InselTexGrid, ui->GelaendeGrid, ui->MinenGrid, ui->AbbauGrid, ui->StadtListenGrid}) {
        StringGrid::FitColumns(grid);
    }
}

void TForm1::ShowIslandTextures(const IslandViews::IslandReport& report) {
    QTableWidget* list = ui->InselTexGrid;
    ClearRows(list, static_cast<int>(report.textureList.size()));
    int r = 1;
    for (const IslandViews::TextureListRow& row : report.textureList) {
        StringGrid::SetCell(list, r, 0, QString::fromStdString(row.groupHex));
        StringGrid::SetCell(list, r, 1, ArchiveName(row.name));
        StringGrid::SetCell(list, r, 2, MessageText(row.status));
        ++r;
    }
    // The terrain page: this island's groups with their names and tile counts.
    QTableWidget* terrain = ui->GelaendeGrid;
    ClearRows(terrain, std::max<int>(1, static_cast<int>(report.textures.size())));
    r = 1;
    for (const IslandViews::IslandTexture& texture : report.textures) {
        StringGrid::SetCell(terrain, r, 0, QString::fromStdString(texture.groupHex));
        StringGrid::SetCell(terrain, r, 1, texture.name ? ArchiveName(*texture.name) : QStringLiteral("-"));
        StringGrid::SetCell(terrain, r, 2, QString::number(texture.tiles));
        ++r;
    }
}

void TForm1::ShowSettlement(const IslandViews::IslandReport& report) {
    // Showing the island's climate is no choice of the user's: IslandClimate keeps what
    // the file says, also a climate the list does not have.
    const QSignalBlocker quiet(ui->NewTypeListBox);
    if (report.climate < InselStuff::ClimateCount) {
        ui->NewTypeListBox->setCurrentRow(report.climate);
    } else {
        ui->NewTypeListBox->setCurrentRow(-1);
    }

    ClearRows(ui->AbbauGrid, static_cast<int>(report.miningSites.size()));
    int r = 1;
    for (const TexGlobals::MineRecord& site : report.miningSites) {
        StringGrid::SetCell(ui->AbbauGrid, r, 0, QString::number(site.Orientation));
        StringGrid::SetCell(ui->AbbauGrid, r, 1, FloatText(site.Across));
        StringGrid::SetCell(ui->AbbauGrid, r, 2, FloatText(site.Down));
        ++r;
    }
    ClearRows(ui->MinenGrid, static_cast<int>(report.deposits.size()));
    r = 1;
    for (const TexGlobals::MineRecord& deposit : report.deposits) {
        StringGrid::SetCell(ui->MinenGrid, r, 0,
                            QString::fromStdString(InselStuff::DepositName(deposit.TypeCode)));
        StringGrid::SetCell(ui->MinenGrid, r, 1, FloatText(deposit.Across));
        StringGrid::SetCell(ui->MinenGrid, r, 2, FloatText(deposit.Down));
        ++r;
    }
    ui->MinenOrtePanel->setText(QString::number(report.miningSiteCount));
    ui->MinenBergePanel->setText(QString::number(report.depositCount));
    ui->BauOrtePanel->setText(QString::number(report.buildings));
    ui->TierePanel->setText(QString::number(report.animals));

    // The city list keeps one row below its header, empty when there is no city.
    ClearRows(ui->StadtListenGrid, std::max<int>(1, static_cast<int>(report.cities.size())));
    r = 1;
    for (const TexGlobals::CityRecord& city : report.cities) {
        const QString cells[] = {QString::fromStdString(TexGlobals::IslandText(city.Name)),
                                 QString::number(city.XRel),
                                 QString::number(city.YRel),
                                 QString::number(city.Size),
                                 QString::number(city.FilePosition),
                                 QString::number(city.Player)};
        for (int c = 0; c < 6; ++c) {
            StringGrid::SetCell(ui->StadtListenGrid, r, c, cells[c]);
        }
        ++r;
    }
    ClearRows(ui->BuildingGrid, 1);
}

void TForm1::InselTexGridMouseUp(QTableWidget* grid, int, int y) {
    if (NoArchiveLoaded) {
        return;
    }
    // A list of one texture offers nothing to pick.
    if (StringGrid::RowCount(grid) < 3) {
        return;
    }
    const int row = StringGrid::RowAt(grid, y);
    if (row > 0) {
        ui->OldIDPanel->setText(StringGrid::Cell(grid, row, 0));
    }
}

void TForm1::StadtListenGridMouseUp(int, int y) {
    const int row = StringGrid::RowAt(ui->StadtListenGrid, y);
    if (row <= 0 || State.CityList.empty()) {
        return;
    }
    // The island file keeps no list of a city's buildings, so BuildingGrid stays empty.
    State.CurrentCity = InselStuff::CityByNumber(State, row);
}
