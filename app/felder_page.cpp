// Handlers of the texture archive page: browsing textures and palettes, the
// rendering into the five pictures, and the export of every texture.
#include "picture_adapter.h"
#include "memo_lines.h"
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "app/widgets/colour_preview.h"
#include "app/widgets/colour_swatch_grid.h"
#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "imaging/texture_render.h"
#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "platform/output_file.h"
#include "texarchive/archive_reader.h"
#include "texarchive/archive_upgrade.h"
#include "texglobals/text_encoding.h"
#include "texglobals/texture_registry.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTimer>

#include <unordered_map>
#include <unordered_set>

namespace {

// Palette positions 1 to 70 belong to the grids named mbColorPalette2 to mbColorPalette71;
// mbColorPalette1 shows the current palette instead.
constexpr int SwatchGridCount = 70;

QString DisplayText(const std::string& raw) {
    return QString::fromStdString(TexGlobals::ToDisplayText(raw));
}

// Reads "1F" as 31. Text that is no hex number, or too large for an int, gives 0, so callers
// cannot tell a failure from a real ID 0.
int ParseHex(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 16);
    return ok ? value : 0;
}

void ShowPicture(QLabel* label, const QImage& image) {
    label->setPixmap(QPixmap::fromImage(image));
}

} // namespace

// Unpacks by shifting: 0x00FF8040 becomes red 64, green 128, blue 255. The top byte is ignored.
QList<QColor> TForm1::ColoursOf(const std::array<uint32_t, 256>& displayColours) const {
    QList<QColor> colours;
    colours.reserve(256);
    for (uint32_t c : displayColours) {
        // Display colours keep red in the low byte.
        colours.append(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                              static_cast<int>((c >> 16) & 0xFF)));
    }
    return colours;
}

// Looks the grid up by its object name, so renaming one in the form silently disconnects it: the
// result is null, which callers have to check.
ColourSwatchGrid* TForm1::SwatchGrid(int number) const {
    return findChild<ColourSwatchGrid*>(QStringLiteral("mbColorPalette%1").arg(number));
}

// Meant to run once, after the form's widgets exist: it also creates textureFilterEdit_, which
// TextureFilterChange uses, and a second run would connect every handler twice.
void TForm1::connectSwatchGrids() {
    for (int n = 2; n <= SwatchGridCount + 1; ++n) {
        if (ColourSwatchGrid* grid = SwatchGrid(n)) {
            // All these grids share one handler, which finds out through sender() which of them
            // was clicked. That works because the connection has this form as its context object.
            connect(grid, &ColourSwatchGrid::clicked, this,
                    [this] { guarded([this] { mbColorPalette2Click(); }); });
        }
    }
    connect(ui->mbColorPalette1, &ColourSwatchGrid::mouseMoved, this,
            [this] { guarded([this] { mbColorPalette1MouseMove(); }); });
    connect(ui->mbColorPalette1, &ColourSwatchGrid::selectedColourChanged, this,
            [this] { guarded([this] { mbColorPalette1SelColorChange(); }); });
    connect(ui->mbEditColorPalette, &ColourSwatchGrid::mouseMoved, this,
            [this] { guarded([this] { mbEditColorPaletteMouseMove(); }); });

    // The palette count of the selected texture's palette is offered from the table's menu.
    ui->StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The right click selects the texture under the mouse first, so the count is
        // about the row the menu was opened on.
        guarded([this, pos] { StringGrid1MouseUp(pos.x(), pos.y()); });
        // The menu lives on the stack, so it must be run with exec, which returns only after the
        // menu has closed.
        QMenu menu(this);
        menu.addAction(MainString(TextLine::CountRowsMenu), this,
                       [this] { guarded([this] { RemoveItemClick(); }); });
        // For a scrolling widget the requested position is relative to the viewport, so the
        // viewport has to do the mapping; the table itself would be off by its headers.
        menu.exec(ui->StringGrid1->viewport()->mapToGlobal(pos));
    });
    // A filter above the texture table: only rows whose ID or name holds the text show.
    textureFilterEdit_ = new QLineEdit();
    textureFilterEdit_->setObjectName(QStringLiteral("TextureFilterEdit"));
    textureFilterEdit_->setClearButtonEnabled(true);
    StringGrid::InsertBeside(ui->StringGrid1, textureFilterEdit_, false);
    connect(textureFilterEdit_, &QLineEdit::textChanged, this,
            [this] { guarded([this] { TextureFilterChange(); }); });
    // Rows of a new archive or an appended texture are filtered once they are filled.
    connect(ui->StringGrid1->model(), &QAbstractItemModel::rowsInserted, this, [this] {
        // The signal arrives while the new rows are still blank. A zero timer puts the filtering
        // off until control is back in the event loop; an empty filter hides nothing and needs no
        // pass.
        if (!textureFilterEdit_->text().isEmpty()) {
            QTimer::singleShot(0, this, [this] { guarded([this] { TextureFilterChange(); }); });
        }
    });
}

// Hides rows without removing them, so counting and exporting still see the whole table. The match
// is a caseless substring: "a1" finds the ID "0A10". A filter of blanks alone shows everything.
void TForm1::TextureFilterChange() {
    const QString text = textureFilterEdit_->text().trimmed();
    QTableWidget* grid = ui->StringGrid1;
    for (int row = 1; row < StringGrid::RowCount(grid); ++row) {
        const bool shown = text.isEmpty() ||
                           StringGrid::Cell(grid, row, 0).contains(text, Qt::CaseInsensitive) ||
                           StringGrid::Cell(grid, row, 1).contains(text, Qt::CaseInsensitive);
        // StringGrid numbers rows with the header as row 0, while the table widget starts at the
        // first data row, hence row - 1 here and in the other direct calls on the widget.
        grid->setRowHidden(row - 1, !shown);
    }
}

// Compares the cell text exactly, case and leading zeros included, and returns the first match in
// StringGrid numbering, or -1 when there is none.
int TForm1::TextureRowOfId(const QString& idText) const {
    for (int row = 1; row < StringGrid::RowCount(ui->StringGrid1); ++row) {
        if (StringGrid::Cell(ui->StringGrid1, row, 0) == idText) {
            return row;
        }
    }
    return -1;
}

// Moves the table's current row to the given one and shows its texture. A row outside the data,
// such as -1 or 0, blanks the page instead; State keeps its current texture and palette in that
// case.
void TForm1::ShowTextureOfRow(int row) {
    QTableWidget* grid = ui->StringGrid1;
    if (row <= 0 || row >= StringGrid::RowCount(grid)) {
        for (QLabel* image : {ui->tlImage, ui->trImage, ui->blImage, ui->brImage, ui->FullImage}) {
            image->clear();
        }
        ui->CurIDPanel->clear();
        ui->CurPalettePanel->clear();
        ui->SelTOwnerPanel->clear();
        ui->SelPOwnerPanel->clear();
        ui->mbColorPalette1->setColours({});
        return;
    }
    {
        // Keeps handlers of the table's own signals from reacting to the move, since
        // SelectTextureRow is called explicitly below.
        const QSignalBlocker quiet(grid);
        grid->setCurrentCell(row - 1, 0);
    }
    grid->scrollToItem(grid->item(row - 1, 0));
    SelectTextureRow(row);
}

// Draws from State alone: the pair in NewTexture and NewPalette when newSource is set, otherwise
// the selected pair. Without a texture it returns early and the former pictures stay.
void TForm1::RenderTexture(bool newSource) {
    const TexGlobals::TextureRecord* texture = newSource ? State.NewTexture.get() : State.CurrentTexture;
    const TexGlobals::PaletteRecord* palette = newSource ? State.NewPalette.get() : State.CurColorPtr;
    if (texture == nullptr) {
        return;
    }
    // A texture whose palette is missing is shown in grey instead of reading a palette that is not there.
    const auto& colours = palette != nullptr ? palette->DisplayColours : Imaging::GreyDisplayColours();
    const Imaging::TexturePictures pictures = Imaging::RenderTexturePictures(texture->Pixels, colours);
    ShowPicture(ui->blImage, PictureAdapter::ToQImage(pictures.bl));
    ShowPicture(ui->brImage, PictureAdapter::ToQImage(pictures.br));
    ShowPicture(ui->tlImage, PictureAdapter::ToQImage(pictures.tl));
    ShowPicture(ui->trImage, PictureAdapter::ToQImage(pictures.tr));
    // The full picture is also kept as a QImage, so verybigb matches what FullImage shows.
    verybigb = PictureAdapter::ToQImage(pictures.full);
    ShowPicture(ui->FullImage, verybigb);
}

// The owners come from State, not from id, so State must already hold the selected texture and
// palette. Either may be null, which empties its owner panel.
void TForm1::ShowTextureLabels(int id) {
    ui->CurIDPanel->setText(QString::fromStdString(TexArchive::TextureIdText(id)));
    // Each caption names its quarter; the tile IDs it holds are in its tool tip.
    const struct {
        QLabel* panel;
        int caption;
        const char* tiles;
    } quarters[] = {{ui->blIDPanel, TextLine::QuarterBottomLeft, "$00,20,40"},
                    {ui->brIDPanel, TextLine::QuarterBottomRight, "$60,80,A0"},
                    {ui->tlIDPanel, TextLine::QuarterTopLeft, "$0C,2C,4C"},
                    {ui->trIDPanel, TextLine::QuarterTopRight, "$6C,8C,AC"}};
    for (const auto& quarter : quarters) {
        quarter.panel->setText(MainString(quarter.caption));
        quarter.panel->setToolTip(MainString(TextLine::QuarterTilesTip).arg(QLatin1String(quarter.tiles)));
    }
    ui->SelTOwnerPanel->setText(State.CurrentTexture != nullptr ? DisplayText(State.CurrentTexture->Owner)
                                                                : QString());
    ui->SelPOwnerPanel->setText(State.CurColorPtr != nullptr ? DisplayText(State.CurColorPtr->Owner)
                                                             : QString());
}

// A missing palette leaves the list empty, which also clears the swatches of the texture shown
// before. SwatchColourList is shared with ShowPaletteInSwatchGrid and holds the colours last
// handed to either.
void TForm1::ShowCurrentPaletteSwatches() {
    SwatchColourList.clear();
    if (State.CurColorPtr != nullptr) {
        SwatchColourList = ColoursOf(State.CurColorPtr->DisplayColours);
    }
    ui->mbColorPalette1->setColours(SwatchColourList);
}

// With newSource set the palette argument is ignored and State.NewPalette is shown instead.
void TForm1::ShowPaletteInSwatchGrid(int position, const TexGlobals::PaletteRecord* palette, bool newSource) {
    if (newSource) {
        palette = State.NewPalette.get();
    }
    // Only positions 1..70 name a grid; any other position shows nothing.
    if (palette == nullptr || position < 1 || position > SwatchGridCount) {
        return;
    }
    SwatchColourList = ColoursOf(palette->DisplayColours);
    // Shifted by one because mbColorPalette1 is not part of the numbered set: position 1 fills
    // mbColorPalette2, position 70 fills mbColorPalette71.
    if (ColourSwatchGrid* grid = SwatchGrid(position + 1)) {
        grid->setColours(SwatchColourList);
    }
}

// Takes viewport coordinates. The colour is reset even when the click then hits no cell, whereas
// the selected texture changes only for a real row.
void TForm1::StringGrid1MouseUp(int x, int y) {
    if (NoArchiveLoaded || StringGrid::RowCount(ui->StringGrid1) < 3) {
        return;
    }
    ui->sc->setColour(QColor());
    // The header, below the last row or right of the last column: no cell, no texture.
    const int row = StringGrid::RowAt(ui->StringGrid1, y);
    if (row <= 0 || ui->StringGrid1->columnAt(x) < 0) {
        return;
    }
    SelectTextureRow(row);
}

// The common path for mouse clicks and ShowTextureOfRow: the row's texts pick the texture and
// palette in State, and labels, pictures and swatches are then drawn from State.
void TForm1::SelectTextureRow(int row) {
    if (NoArchiveLoaded || StringGrid::RowCount(ui->StringGrid1) < 3 || row <= 0 ||
        row >= StringGrid::RowCount(ui->StringGrid1)) {
        return;
    }
    ui->PageControl1->setCurrentWidget(ui->FelderSheet);
    const QString paletteText = StringGrid::Cell(ui->StringGrid1, row, 5);
    const QString idText = StringGrid::Cell(ui->StringGrid1, row, 0);
    // The same lookup as the export's, so a row means the same texture and palette there.
    Imaging::SelectArchiveRow(State, idText.toStdString(), paletteText.toStdString());
    ui->CurPalettePanel->setText(paletteText);
    const int id = ParseHex(idText);
    ShowTextureLabels(id);
    // Only reported, not refused: RenderTexture falls back to grey and the swatches stay empty.
    if (State.CurColorPtr == nullptr) {
        ui->ProcessingMemo->appendPlainText(MainString(TextLine::PaletteMissing).arg(paletteText, idText));
    }
    RenderTexture(false);
    ShowCurrentPaletteSwatches();
}

// Checks archive and folder first, then walks the rows, loading each into the same State and
// pictures the page uses. That overwrites the user's selection, so the row is remembered
// beforehand and shown again at the end.
void TForm1::SaveTexturesButtonClick() {
    if (NoArchiveLoaded) {
        dialogs_.message(this, MainString(171));
        return;
    }
    const QString folder = ui->TexturePathPanel->text();
    // An empty folder would mean the process's working folder, wherever that is.
    if (folder.isEmpty()) {
        dialogs_.message(this, MainString(TextLine::NoBitmapFolder).arg(ui->TexturePathButton->text()));
        return;
    }
    // RowCount includes the header: 121 rows mean 120 textures. The loop below indexes rows up to
    // last - 1, so the list must hold at least that many entries.
    const int last = StringGrid::RowCount(ui->StringGrid1) - 1;
    // Exported in the table's filled order, whatever its sort and filter; afterwards the
    // page shows the texture that was selected before (the first when none was).
    const QList<int> rows = StringGrid::DescribedRows(ui->StringGrid1);
    // The widget reports -1 when nothing is selected, which becomes 0 here and leaves selectedId
    // empty.
    const int selectedRow = ui->StringGrid1->currentRow() + 1;
    const QString selectedId =
        selectedRow > 0 ? StringGrid::Cell(ui->StringGrid1, selectedRow, 0) : QString();
    // Restores the page in its destructor, so a cancel, a normal end and an exception from the
    // steps below are all covered. Being declared before the progress dialog and the batch, it
    // runs after both are gone.
    const struct ShowSelected {
        TForm1& form;
        QString id;
        ~ShowSelected() {
            const int row = form.TextureRowOfId(id);
            form.ShowTextureOfRow(row > 0 ? row : (StringGrid::RowCount(form.ui->StringGrid1) > 1 ? 1 : -1));
        }
    } showSelected{*this, selectedId};
    // The export never replaces the archive it reads, whatever names point to it.
    std::unordered_set<std::string> ids;
    for (const int row : rows) {
        ids.insert(StringGrid::Cell(ui->StringGrid1, row, 0).toStdString());
    }
    const Imaging::PictureFileFormat format = pictureFileFormat();
    // Must precede the first write. The callback tells which file names in the folder count as the
    // export's own, judged by the table's IDs and the chosen format.
    Platform::CheckOutputFolder(PathOf(folder), {ArchiveFile}, [&ids, format](const std::string& name) {
        return Imaging::IsExportFileName(name, ids, format);
    });
    ui->ProcessingMemo->appendPlainText(MainString(27) + folder);

    QProgressDialog progress(QString(), MainString(TextLine::Cancel), 0, last, this);
    progress.setWindowTitle(ui->SaveTexturesButton->text());
    // Being modal makes setValue process events, which is how a click on Cancel gets through
    // during the loop; the main window takes no input meanwhile.
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog without Qt's usual delay of several seconds.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);

    // The files go in place a few textures at a time, with one sync for each batch; a
    // cancel or an error keeps every texture written before it.
    Imaging::ExportBatch batch;
    for (int done = 1; done <= last; ++done) {
        const int row = rows[done - 1];
        const QString idText = StringGrid::Cell(ui->StringGrid1, row, 0);
        const QString paletteText = StringGrid::Cell(ui->StringGrid1, row, 5);
        const std::filesystem::path baseName = PathOf(folder) / idText.toStdString();
        progress.setLabelText(MainString(TextLine::WritingTexture).arg(idText).arg(done).arg(last) +
                              QLatin1Char('\n') + QtPathText::ShownPath(baseName));
        // Counts finished textures: while the 5th of 120 is being written the bar stands at 4.
        // Cancel is tested right afterwards because this call has just handled the pending clicks.
        progress.setValue(done - 1);
        if (progress.wasCanceled()) {
            // Puts the textures of the unfinished batch in place before the count is reported.
            // Cancelled at done = 5, the memo says 4.
            batch.Finish();
            ui->ProcessingMemo->appendPlainText(
                MainString(TextLine::ExportCancelled).arg(done - 1).arg(last));
            return;
        }
        ui->CurIDPanel->setText(idText);
        ui->CurPalettePanel->setText(paletteText);
        // The export below takes texture and palette from State, so the row must be selected there
        // first.
        Imaging::SelectArchiveRow(State, idText.toStdString(), paletteText.toStdString());
        ui->ProcessingMemo->appendPlainText(QtPathText::ShownPath(baseName));
        RenderTexture(false);
        // Paints at once; an ordinary update would wait for the event loop, which this loop does
        // not return to between textures.
        ui->FullImage->repaint();
        const Imaging::ExportOutcome outcome = Imaging::ExportCurrentTexture(
            State, PathOf(folder), idText.toStdString(), batch, pictureFileFormat());
        if (outcome == Imaging::ExportOutcome::WrittenGrey) {
            ui->ProcessingMemo->appendPlainText(
                QStringLiteral(
                    "Palette %1 of texture %2 is missing; its files were written with a grey palette.")
                    .arg(paletteText, idText));
        }
    }
    // The last batch may still be open after the loop, so it is finished before the memo reports
    // the end.
    batch.Finish();
    progress.setValue(last);
    ui->ProcessingMemo->appendPlainText(MainString(257));
}

// Serves all the numbered grids. The number comes from the clicked grid's "tag" property, and a
// grid without one counts as 0. Called directly, with no sender, it does nothing.
void TForm1::mbColorPalette2Click() {
    const QObject* grid = sender();
    if (grid == nullptr) {
        return;
    }
    const int tag = grid->property("tag").toInt();
    ui->PaletteSpin->setValue(tag);
    // Read back from PaletteSpin, not from tag: a spin box limits values to its range, and this
    // way the spin boxes and the panel follow the number it accepted.
    ui->TryPaletteSpin->setValue(ui->PaletteSpin->value());
    ui->SelectedPalettePanel->setText(QString::number(ui->PaletteSpin->value()));
}

void TForm1::mbColorPalette1MouseMove() {
    ui->uc->setColour(ui->mbColorPalette1->colourUnderMouse());
}

void TForm1::mbColorPalette1SelColorChange() {
    ui->sc->setColour(ui->mbColorPalette1->selectedColour());
}

void TForm1::mbEditColorPaletteMouseMove() {
    ui->uc1->setColour(ui->mbEditColorPalette->colourUnderMouse());
}

void TForm1::tlImageMouseUp(int x, int y) {
    ui->ProcessingMemo->appendPlainText(QStringLiteral("x,y: %1, %2").arg(x).arg(y));
}

// Removes nothing: it reports how many textures use the current palette. Rows hidden by the filter
// are counted too.
void TForm1::RemoveItemClick() {
    if (NoArchiveLoaded) {
        dialogs_.message(this, MainString(171));
        return;
    }
    if (State.CurColorPtr == nullptr) {
        dialogs_.message(this, MainString(172));
        return;
    }
    // The palette column is compared as decimal text, unlike the texture IDs in column 0, which
    // are hexadecimal.
    const QString id = QString::number(State.CurColorPtr->ID);
    int count = 0;
    for (int row = 1; row < StringGrid::RowCount(ui->StringGrid1); ++row) {
        if (StringGrid::Cell(ui->StringGrid1, row, 5) == id) {
            ++count;
        }
    }
    dialogs_.message(this, MainString(TextLine::PaletteWord) + id + MainString(253) + QString::number(count) +
                               MainString(254));
}

// Both buttons share one handler and differ only in their "tag" property, which carries the
// upgrade mode.
void TForm1::connectUpgradeButtons() {
    for (QPushButton* button : {ui->UpgradeButton, ui->UpgradeButton1}) {
        connect(button, &QPushButton::clicked, this, [this, button] {
            guarded([this, button] { UpgradeButtonClick(button->property("tag").toInt()); });
        });
    }
}

void TForm1::UpgradeButtonClick(int mode) {
    if (NoArchiveLoaded) {
        dialogs_.message(this, MainString(171));
        return;
    }
    UpgradeArchive(mode);
}

// Works in a fixed order: refusal, island check for mode 2, then the change to State. Leaving
// early at either of the first two, by return or exception, keeps the archive version as it was.
void TForm1::UpgradeArchive(int mode) {
    const TexGlobals::Message refusal = TexArchive::UpgradeRefusal(State.ArchiveVersion, mode);
    if (refusal != TexGlobals::Message::None) {
        dialogs_.message(this, MessageText(refusal));
        return;
    }
    ui->PageControl1->setCurrentWidget(ui->FelderSheet);
    ui->ProcessingMemo->clear();
    if (mode == 2) {
        const QStringList islands = IslandList();
        if (islands.isEmpty()) {
            dialogs_.message(this, MainString(193));
            return;
        }
        // Only reads: each island is checked in a copy that is thrown away. An island that
        // cannot be read ends the run with the version unchanged.
        MemoLines report(ui->ProcessingMemo);
        for (const QString& island : islands) {
            const std::string name = TexArchive::UpgradeDisplayName(PathOf(island));
            report.Add(MessageText(TexArchive::IslandCheckStartLine(name)));
            // Findings are only written to the memo; they do not stop the upgrade, which goes on
            // to CompleteUpgrade after the last island.
            const auto findings = TexArchive::CheckIslandForUpgrade(PathOf(island));
            for (const TexGlobals::MessageLine& line : TexArchive::IslandCheckEndLines(name, findings)) {
                report.Add(MessageText(line));
            }
        }
    }
    TexArchive::CompleteUpgrade(State, mode);
    // Follows the upgrade because it reads the Used flags from State, just as the panel below
    // reads the new version.
    MarkUsedRows();
    ui->VersionPanel->setText(QString::number(State.ArchiveVersion));
}

// Writes the marks of used textures into columns 6 and 1 and leaves other rows untouched, so it
// never takes a mark away. It steps through State.CurrentTexture, which afterwards holds the last
// row's texture, or null if that had no match.
void TForm1::MarkUsedRows() {
    // The first texture of each ID, as FindTexture finds it, looked up once per row.
    std::unordered_map<int64_t, TexGlobals::TextureRecord*> firstById;
    for (const auto& texture : State.TextureList) {
        // try_emplace ignores an ID that is already there, so of two textures with ID 0x1F the
        // earlier one stays. The pointers are borrowed from TextureList and used only within this
        // call.
        firstById.try_emplace(texture->ID, texture.get());
    }
    for (int row = 1; row < StringGrid::RowCount(ui->StringGrid1); ++row) {
        const auto found = firstById.find(ParseHex(StringGrid::Cell(ui->StringGrid1, row, 0)));
        State.CurrentTexture = found != firstById.end() ? found->second : nullptr;
        if (State.CurrentTexture != nullptr && State.CurrentTexture->Used) {
            StringGrid::SetCell(ui->StringGrid1, row, 6, MainString(44));
            StringGrid::SetCell(ui->StringGrid1, row, 1, MainString(45));
        }
    }
}
