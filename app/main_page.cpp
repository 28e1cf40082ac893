// Handlers of the main page: the island folder and the texture archive choice.
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "texarchive/archive_reader.h"
#include "texglobals/texture_registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalBlocker>

namespace {

// Restores the cursor however the load ends.
class BusyCursor {
  public:
    // Setting the cursor alone may not show it, because the load then blocks the event loop, so
    // pending events are run once here. Handlers waiting in the queue can therefore run inside
    // this constructor.
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack in Qt, so a copy would pop one entry too many when it is
    // destroyed.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void TForm1::IslandPathButtonClick() {
    const QString folder = dialogs_.chooseFolder(this, MainString(25), WorkDir);
    if (folder.isEmpty()) {
        return;
    }
    ListIslandFiles(folder);
    WriteSettings(true);
}

void TForm1::LoadTextureArchive() {
    const QString fileName =
        dialogs_.openFile(this, MainString(TextLine::OpenArchiveTitle), ui->FelderPathPanel->text(),
                          MainString(TextLine::FilterArchives), QStringLiteral("tex"));
    if (fileName.isEmpty()) {
        return;
    }
    LoadTextureArchive(fileName);
}

void TForm1::LoadTextureArchive(const QString& fileName) {
    // A file that is no archive changes nothing, the folder and the settings included.
    if (const QString refusal = ArchiveRefusal(fileName); !refusal.isEmpty()) {
        dialogs_.message(this, refusal);
        return;
    }
    WorkDir = QFileInfo(fileName).absolutePath();
    if (!WorkDir.endsWith(QLatin1Char('/'))) {
        WorkDir += QLatin1Char('/');
    }
    ui->FelderPathPanel->setText(WorkDir);
    WriteSettings(true);

    BusyCursor busy;
    QTableWidget* grid = ui->StringGrid1;
    const QSignalBlocker blockGrid(grid);
    // A file that cannot be read throws before the registry is touched, so the
    // archive shown so far stays as it is.
    const std::vector<TexArchive::TextureRow> rows =
        TexArchive::LoadArchive(State, PathOf(fileName));
    ArchiveFile = PathOf(fileName);
    ui->VersionPanel->setText(QString::number(State.ArchiveVersion));
    grid->clearContents();
    StringGrid::SetRowCount(grid, static_cast<int>(rows.size()) + 1);
    // Only a damaged or hostile file has names this long; the table shows them cut.
    constexpr std::size_t LongestNameShown = 1000;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto columns = rows[r].Columns(LongestNameShown);
        const int row = static_cast<int>(r) + 1;
        for (int c = 0; c < 7; ++c) {
            StringGrid::SetCell(grid, row, c, QString::fromStdString(columns[static_cast<std::size_t>(c)]));
        }
        if (rows[r].NameIsCut(LongestNameShown)) {
            QTableWidgetItem* name = grid->item(row - 1, 1);
            name->setText(name->text() + QChar(0x2026));
            name->setToolTip(MainString(TextLine::NameShownCut).arg(rows[r].name.size()));
        }
    }
    StringGrid::FitColumns(grid);
    ui->AnzPalettenPanel->setText(QString::number(State.PaletteCount));
    ui->AnzTexturesPanel->setText(QString::number(State.TextureCount));
    ui->HighTexPanel->setText(QString::number(State.HighestTextureID));
    NoArchiveLoaded = false;
    RememberRecent(RecentKind::Archive, fileName);
}

// A cancelled dialog still leads to the palettes, then those of the archive already loaded; a load
// that throws skips them.
void TForm1::FelderPathButtonClick() {
    LoadTextureArchive();
    ShowArchivePalettes();
}

void TForm1::ShowArchivePalettes() {
    if (ui->AnzPalettenPanel->text().isEmpty()) {
        return;
    }
    const int count = ui->AnzPalettenPanel->text().toInt();
    ui->StatusPanel->setText(MainString(26));
    ui->PageControl1->setCurrentWidget(ui->FelderSheet);
    // The walk leaves CurColorPtr on the entry after the last one shown.
    constexpr int SwatchGridCount = 70;
    std::size_t index = 0;
    // Grids count from 1 and palettes from 0. With 100 palettes, grids 1 to 70 show entries 0 to
    // 69 and CurColorPtr ends on entry 70; with 12 it ends as null.
    for (int i = 1; i <= count && i <= SwatchGridCount && index < State.PaletteList.size(); ++i, ++index) {
        ShowPaletteInSwatchGrid(i, State.PaletteList[index].get(), false);
    }
    // This pointer does not own the palette; it is valid only while PaletteList holds that entry.
    State.CurColorPtr = index < State.PaletteList.size() ? State.PaletteList[index].get() : nullptr;
}

void TForm1::NewTypeListBoxClick() {
    // currentRow() is -1 while no row is current, and that value is stored too.
    State.IslandClimate = ui->NewTypeListBox->currentRow();
}
