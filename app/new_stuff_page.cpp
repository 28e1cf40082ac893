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

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>

namespace {

int PanelNumber(const QLabel* panel) {
    return panel->text().trimmed().toInt();
}

uint32_t LittleEndian(std::span<const uint8_t> bytes, std::size_t at, std::size_t size) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < size && at + i < bytes.size(); ++i) {
        value |= uint32_t{bytes[at + i]} << (8 * i);
    }
    return value;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The line that says in words why the file cannot be imported, or 0 when its header
// looks like an uncompressed 8-bit 256 x 256 bitmap. Other picture formats are told
// by their signature.
int RefusalLine(std::span<const uint8_t> bytes) {
    // PNG and GIF pictures went to their decoders before.
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        return TextLine::ImportJpeg;
    }
    // The file header (14 bytes) and the information header up to its compression field.
    if (!StartsWith(bytes, {'B', 'M'}) || bytes.size() < 34) {
        return TextLine::ImportNotBmp;
    }
    if (LittleEndian(bytes, 28, 2) != 8) {
        return TextLine::ImportNot8Bit;
    }
    if (LittleEndian(bytes, 30, 4) != 0) {
        return TextLine::ImportCompressed;
    }
    const auto width = static_cast<int32_t>(LittleEndian(bytes, 18, 4));
    const auto height = static_cast<int32_t>(LittleEndian(bytes, 22, 4));
    if (width != 256 || (height != 256 && height != -256)) {
        return 220;
    }
    return 0;
}

// Asks before the window closes; a No keeps it open.
class CloseQuestion : public QObject {
  public:
    CloseQuestion(QObject* parent, std::function<bool()> mayClose)
        : QObject(parent), mayClose_(std::move(mayClose)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && !mayClose_()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool()> mayClose_;
};

} // namespace

bool TForm1::ConfirmCloseWithAppended() {
    // Asked once: a Yes closes, and a close after a No asks again.
    if (appendedTextureId_.isEmpty() || closeConfirmed_ || savingMap_) {
        return true;
    }
    const QString text = appendedTextureFolder_.isEmpty()
                             ? MainString(TextLine::CloseAppendedNoFiles).arg(appendedTextureId_)
                             : MainString(TextLine::CloseAppended)
                                   .arg(appendedTextureId_, QDir::toNativeSeparators(appendedTextureFolder_));
    closeConfirmed_ = dialogs_.ask(this, text);
    return closeConfirmed_;
}

void TForm1::connectNewStuffPage() {
    installEventFilter(new CloseQuestion(this, [this] {
        bool close = true;
        guarded([this, &close] { close = ConfirmCloseWithAppended(); });
        return close;
    }));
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
    // The owner is the user's name: it stays for the next import.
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
    // A palette PNG or a GIF goes to the library's decoders; a bitmap takes the road below.
    if (ImportIndexedPicture(bytes)) {
        return;
    }
    // A refused file shows no picture: the previews of the import before go too, so
    // nothing on the page looks like a texture that could be appended.
    const auto refuse = [this, &memo](const QString& reason) {
        ui->EditImage->clear();
        ui->EditBigImage->clear();
        memo.Add(reason);
        memo.Flush();
        ui->StatusPanel->setText(reason);
        dialogs_.message(this, reason);
    };
    if (const int refusal = RefusalLine(bytes); refusal != 0) {
        refuse(MainString(refusal));
        return;
    }
    const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    const TexArchive::TakenBitmap taken =
        TexArchive::TakeBitmap(State, bytes, PanelNumber(ui->AnzPalettenPanel), PanelNumber(ui->HighTexPanel),
                               ui->TexNameEdit->text().toStdString());
    if (!taken.accepted || picture.isNull()) {
        // The header passed the checks above, so the file is cut short or damaged.
        refuse(MainString(TextLine::ImportNotBmp));
        return;
    }
    ui->EditImage->setPixmap(QPixmap::fromImage(picture));
    for (const TexGlobals::MessageLine& line : taken.lines) {
        memo.Add(MessageText(line));
    }
    ui->AnzEditPPanel->setText(QString::number(State.NewPalette->ID));
    ui->AnzEditTPanel->setText(QString::fromStdString(TexArchive::TextureIdText(State.NewTexture->ID)));
    memo.Flush();
    ShowPaletteInEditor(-1);
    for (const int line : TextLine::TakenBitmapLines) {
        memo.Add(MainString(line));
    }
    ui->EditBigImage->setPixmap(
        QPixmap::fromImage(picture.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    ui->AppendButton->setEnabled(true);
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
    // An appended texture lives in memory only: its offsets in the archive read "new".
    for (int c = 2; c <= 4; ++c) {
        if (StringGrid::Cell(grid, row, c) == QLatin1String("-1")) {
            StringGrid::SetCell(grid, row, c, MainString(TextLine::OffsetNew));
        }
    }

    ui->AppendButton->setEnabled(false);
    ui->EditFileNamePanel->clear();
    ui->TexNameEdit->clear();
    memo.Add(MainString(232));
    // The archive page shows the new texture: its row selected, its picture, palette and owners.
    appendedTextureId_ = QString::fromStdString(appended.row.idText);
    appendedTextureFolder_.clear();
    QWidget* page = ui->PageControl1->currentWidget();
    ShowTextureOfRow(TextureRowOfId(appendedTextureId_));
    ui->PageControl1->setCurrentWidget(page);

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
    appendedTextureFolder_ = folder;
    memo.Add(MainString(234));
}
