// Handlers of the new-texture page: importing a bitmap as a new texture and palette,
// trying archive palettes on it, and appending it to the textures held in memory.
#include "memo_lines.h"
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "app/widgets/colour_swatch_grid.h"
#include "imaging/texture_export.h"
#include "texarchive/bitmap_import.h"
#include "texarchive/texture_append.h"
#include "texglobals/file_buffers.h"
#include "texglobals/texture_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <span>

namespace {

int PanelNumber(const QLabel* panel) {
    return panel->text().trimmed().toInt();
}

} // namespace

void TForm1::connectNewStuffPage() {
    connect(ui->NewTexButton, &QPushButton::clicked, this,
            [this] { guarded([this] { NewTexButtonClick(); }); });
    connect(ui->TryPaletteButton, &QPushButton::clicked, this,
            [this] { guarded([this] { TryPaletteButtonClick(); }); });
    connect(ui->AppendButton, &QPushButton::clicked, this,
            [this] { guarded([this] { AppendButtonClick(); }); });
    ui->EditImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->EditBigImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TForm1::NewTexButtonClick() {
    if (NoArchiveLoaded) {
        dialogs_.message(this, MainString(171));
        return;
    }
    ui->AnzEditPPanel->clear();
    ui->AnzEditTPanel->clear();
    ui->NewOwnerEdit->clear();
    ImportBitmap();
}

void TForm1::ImportBitmap() {
    ui->EditFileNamePanel->clear();
    ui->TexNameEdit->clear();
    ui->GenMemo->clear();
    MemoLines memo(ui->GenMemo);
    memo.Add(MainString(219));
    const QString fileName = dialogs_.openFile(
        this, MainString(218), WorkDir, MainString(TextLine::FormatLinesBase + TextLine::FilterPictures),
        QStringLiteral("bmp"));
    if (fileName.isEmpty()) {
        ui->StatusPanel->setText(MainString(221));
        ui->AppendButton->setEnabled(false);
        return;
    }
    ui->EditFileNamePanel->setText(fileName);
    ui->TexNameEdit->setText(QFileInfo(fileName).fileName());
    // Only an accepted bitmap may be appended: whatever refuses this one (a file that
    // cannot be read, a wrong size, a refused header), Append must not add the previous
    // import under the name just proposed for this file.
    ui->AppendButton->setEnabled(false);

    const int32_t length = TexGlobals::LoadWholeFile(State, TexGlobals::BitmapSlot, PathOf(fileName));
    // The buffer only grows, so bytes of an earlier, longer file may follow: only the
    // file's own bytes are looked at, by the picture loader and by the check.
    const std::span<const uint8_t> bytes(State.BitmapBuffer.Data(), static_cast<std::size_t>(length));
    memo.Flush();
    if (ImportIndexedPicture(bytes)) {
        return;
    }
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    if (picture.isNull()) {
        throw Platform::IoError(fileName.toStdString(), "read", "cannot be read as a picture");
    }
    if (picture.width() != 256 || picture.height() != 256) {
        memo.Add(MainString(220));
        return;
    }
    ui->EditImage->setPixmap(QPixmap::fromImage(picture));

    const TexArchive::TakenBitmap taken =
        TexArchive::TakeBitmap(State, bytes, PanelNumber(ui->AnzPalettenPanel), PanelNumber(ui->HighTexPanel),
                               ui->TexNameEdit->text().toStdString());
    for (const TexGlobals::MessageLine& line : taken.lines) {
        memo.Add(MessageText(line));
    }
    if (taken.accepted) {
        ui->AnzEditPPanel->setText(QString::number(State.NewPalette->ID));
        ui->AnzEditTPanel->setText(QString::fromStdString(TexArchive::TextureIdText(State.NewTexture->ID)));
        memo.Flush();
        ShowPaletteInEditor(-1);
        for (const int line : TextLine::TakenBitmapLines) {
            memo.Add(MainString(line));
        }
    }
    ui->EditBigImage->setPixmap(
        QPixmap::fromImage(picture.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    ui->AppendButton->setEnabled(taken.accepted);
}

void TForm1::ShowPaletteInEditor(int paletteId) {
    MemoLines memo(ui->GenMemo);
    const TexGlobals::PaletteRecord* palette = State.NewPalette.get();
    if (paletteId >= 0) {
        memo.Add(MainString(TextLine::LogCheckPalette).arg(paletteId));
        TexGlobals::FindPalette(State, paletteId);
        if (State.CurColorPtr != nullptr) {
            palette = State.CurColorPtr;
        } else {
            memo.Add(MainString(TextLine::LogNoSuchPalette));
        }
    }
    // Before any import the pending palette is all black, as it starts zeroed.
    const std::array<uint32_t, 256> black{};
    ui->mbEditColorPalette->setColours(ColoursOf(palette != nullptr ? palette->DisplayColours : black));
    memo.Add(MainString(TextLine::LogShowPalette));
}

void TForm1::TryPaletteButtonClick() {
    // A bitmap has been chosen once the panel names a file.
    if (ui->EditFileNamePanel->text().size() > 1) {
        ShowPaletteInEditor(ui->TryPaletteSpin->value());
    }
}

void TForm1::AppendButtonClick() {
    AppendTexture();
}

void TForm1::AppendTexture() {
    const std::string name = ui->TexNameEdit->text().toStdString();
    const std::string owner = ui->NewOwnerEdit->text().toStdString();
    const TexGlobals::Message refusal = TexArchive::AppendRefusal(name, owner);
    if (refusal != TexGlobals::Message::None) {
        dialogs_.message(this, MessageText(refusal));
        return;
    }
    if (!State.NewPalette || !State.NewTexture) {
        return; // the button is enabled only by an import
    }
    MemoLines memo(ui->GenMemo);
    const int paletteId = State.NewPalette->ID;
    ShowPaletteInSwatchGrid(paletteId, nullptr, true);
    const TexArchive::AppendedTexture appended = TexArchive::AppendNewTexture(State, name, owner);
    memo.Add(MainString(230));
    if (PanelNumber(ui->AnzPalettenPanel) < paletteId) {
        ui->AnzPalettenPanel->setText(QString::number(paletteId));
    }
    memo.Add(MainString(231));
    memo.Add(MainString(233));
    ui->AnzTexturesPanel->setText(QString::number(PanelNumber(ui->AnzTexturesPanel) + 1));
    ui->HighTexPanel->setText(QString::number(appended.row.id));

    QTableWidget* grid = ui->StringGrid1;
    const int row = StringGrid::RowCount(grid);
    StringGrid::SetRowCount(grid, row + 1);
    const auto columns = appended.row.Columns();
    for (int c = 0; c < 7; ++c) {
        StringGrid::SetCell(grid, row, c, QString::fromStdString(columns[static_cast<std::size_t>(c)]));
    }

    ui->AppendButton->setEnabled(false);
    ui->EditFileNamePanel->clear();
    ui->TexNameEdit->clear();
    memo.Add(MainString(232));
    RenderTexture(true);

    const QString folder = ui->TexturePathPanel->text();
    if (folder.isEmpty()) {
        // Without a texture folder the files would land in whatever folder the program runs in.
        memo.Flush();
        dialogs_.message(this, MainString(TextLine::NoBitmapFolderAppend));
        return;
    }
    Imaging::ExportTextureFiles(State, PathOf(folder) / appended.row.idText, State.NewTexture->Pixels,
                                State.NewPalette->RawColours, State.NewPalette->DisplayColours,
                                pictureFileFormat());
    memo.Add(MainString(234));
}
