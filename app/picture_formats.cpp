// The window's parts for the picture and palette formats modders use: the choice of BMP
// or PNG for the texture export and the append (remembered with QSettings), the import of
// a palette PNG or a GIF, and "Export palette..." on the archive page and the palette
// pages. The controls are made here, beside the controls they belong to, so the form
// description stays as it is.
#include "picture_adapter.h"
#include "memo_lines.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"

#include "imaging/palette_export.h"
#include "imaging/texture_render.h"
#include "texarchive/bitmap_import.h"
#include "texarchive/texture_row.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

namespace {

const char* const FormatKey = "export/pictureFormat";

QSettings WindowSettings() {
    return QSettings(QStringLiteral("quarnite"), QStringLiteral("quarnite"));
}

// The layout below root that holds widget, or nullptr.
QLayout* LayoutHolding(QLayout* root, QWidget* widget) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->indexOf(widget) >= 0) {
        return root;
    }
    for (int i = 0; i < root->count(); ++i) {
        if (QLayout* found = LayoutHolding(root->itemAt(i)->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

// Puts added right of anchor in anchor's layout: the next place in a row of boxes, the
// next free cell of a grid, or a new row of the grid below it.
void PlaceBeside(QWidget* anchor, QWidget* added) {
    QWidget* parent = anchor->parentWidget();
    QLayout* layout = LayoutHolding(parent != nullptr ? parent->layout() : nullptr, anchor);
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        box->insertWidget(box->indexOf(anchor) + 1, added);
        return;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(anchor), &row, &column, &rowSpan, &columnSpan);
        if (grid->itemAtPosition(row, column + columnSpan) == nullptr) {
            grid->addWidget(added, row, column + columnSpan);
        } else {
            // A new row below, from the anchor's column to the grid's last, left-aligned:
            // the added widget widens no column of the rows above.
            grid->addWidget(added, grid->rowCount(), column, 1, grid->columnCount() - column,
                            Qt::AlignLeft);
        }
        return;
    }
    if (layout != nullptr) {
        layout->addWidget(added);
        return;
    }
    added->setParent(parent);
    added->move(anchor->geometry().topRight() + QPoint(6, 0));
    added->show();
}

QComboBox* FormatBox(QWidget* anchor, const char* name) {
    auto* box = new QComboBox(anchor->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(QStringLiteral("BMP"), QStringLiteral("bmp"));
    box->addItem(QStringLiteral("PNG"), QStringLiteral("png"));
    PlaceBeside(anchor, box);
    return box;
}

QPushButton* ExportButton(QWidget* anchor, const char* name) {
    auto* button = new QPushButton(anchor->parentWidget());
    button->setObjectName(QString::fromLatin1(name));
    PlaceBeside(anchor, button);
    return button;
}

int PanelNumber(const QLabel* panel) {
    return panel->text().trimmed().toInt();
}

// The format a palette file's name asks for: ".pal" JASC, ".act" Adobe, anything else GIMP.
Imaging::PaletteFileFormat FormatOfName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return Imaging::PaletteFileFormatNamed(suffix.toStdString()).value_or(Imaging::PaletteFileFormat::Gpl);
}

} // namespace

void TForm1::connectPictureFormats() {
    exportFormatBox_ = FormatBox(ui->SaveTexturesButton, "ExportFormatBox");
    appendFormatBox_ = FormatBox(ui->AppendButton, "AppendFormatBox");
    setPictureFileFormat(WindowSettings().value(FormatKey).toString() == QLatin1String("png")
                             ? Imaging::PictureFileFormat::Png
                             : Imaging::PictureFileFormat::Bmp);
    // One choice for both: what the user picks at either place is kept for the next start.
    for (QComboBox* box : {exportFormatBox_, appendFormatBox_}) {
        connect(box, &QComboBox::activated, this, [this, box] {
            guarded([this, box] {
                const bool png = box->currentData().toString() == QLatin1String("png");
                setPictureFileFormat(png ? Imaging::PictureFileFormat::Png : Imaging::PictureFileFormat::Bmp);
                WindowSettings().setValue(FormatKey, png ? QStringLiteral("png") : QStringLiteral("bmp"));
            });
        });
    }
    exportPaletteButton_ = ExportButton(ui->CurPalettePanel, "ExportPaletteButton");
    exportSelectedPaletteButton_ = ExportButton(ui->SelectedPalettePanel, "ExportSelectedPaletteButton");
    connect(exportPaletteButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { ExportPaletteButtonClick(); }); });
    connect(exportSelectedPaletteButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { ExportSelectedPaletteButtonClick(); }); });
}

void TForm1::ApplyPictureFormatTexts() {
    using namespace TextLine;
    for (QComboBox* box : {exportFormatBox_, appendFormatBox_}) {
        box->setItemText(0, MainString(FormatLinesBase + BmpFilesItem));
        box->setItemText(1, MainString(FormatLinesBase + PngFilesItem));
        box->setToolTip(MainString(FormatLinesBase + FormatBoxHint));
    }
    for (QPushButton* button : {exportPaletteButton_, exportSelectedPaletteButton_}) {
        button->setText(MainString(FormatLinesBase + ExportPaletteCaption));
        button->setToolTip(MainString(FormatLinesBase + ExportPaletteHint));
    }
}

Imaging::PictureFileFormat TForm1::pictureFileFormat() const {
    return pictureFileFormat_;
}

void TForm1::setPictureFileFormat(Imaging::PictureFileFormat format) {
    pictureFileFormat_ = format;
    const int index = format == Imaging::PictureFileFormat::Png ? 1 : 0;
    exportFormatBox_->setCurrentIndex(index);
    appendFormatBox_->setCurrentIndex(index);
}

bool TForm1::ImportIndexedPicture(std::span<const uint8_t> bytes) {
    const TexArchive::PictureFormat format = TexArchive::PictureFormatOf(bytes);
    if (format != TexArchive::PictureFormat::Png && format != TexArchive::PictureFormat::Gif) {
        return false;
    }
    MemoLines memo(ui->GenMemo);
    const TexArchive::BitmapCheck check = TexArchive::CheckPicture(bytes);
    // A wrong size ends the import as it does for a bitmap: the pending import stays.
    // A refused picture shows nothing and says why, in the memo, the status line and a
    // message, as a refused bitmap does.
    const auto refuse = [this, &memo](const QString& reason) {
        ui->EditImage->clear();
        ui->EditBigImage->clear();
        memo.Flush();
        ui->StatusPanel->setText(reason);
        dialogs_.message(this, reason);
    };
    if (check.wrongSize) {
        memo.Add(MainString(220));
        memo.Add(MessageText(check.refusal));
        refuse(MessageText(check.refusal));
        return true;
    }
    const TexArchive::TakenBitmap taken =
        TexArchive::TakeBitmap(State, bytes, PanelNumber(ui->AnzPalettenPanel), PanelNumber(ui->HighTexPanel),
                               ui->TexNameEdit->text().toStdString());
    for (const TexGlobals::MessageLine& line : taken.lines) {
        memo.Add(MessageText(line));
    }
    if (!taken.accepted) {
        refuse(taken.lines.empty() ? MainString(TextLine::ImportNotBmp) : MessageText(taken.lines.back()));
        return true;
    }
    ui->AnzEditPPanel->setText(QString::number(State.NewPalette->ID));
    ui->AnzEditTPanel->setText(QString::fromStdString(TexArchive::TextureIdText(State.NewTexture->ID)));
    memo.Flush();
    ShowPaletteInEditor(-1);
    for (const int line : TextLine::TakenBitmapLines) {
        memo.Add(MainString(line));
    }
    // The picture as decoded, not through the toolkit's loaders.
    const QImage picture = PictureAdapter::ToQImage(
        Imaging::RenderTexturePictures(State.NewTexture->Pixels, State.NewPalette->DisplayColours).full);
    ui->EditImage->setPixmap(QPixmap::fromImage(picture));
    ui->EditBigImage->setPixmap(
        QPixmap::fromImage(picture.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    ui->AppendButton->setEnabled(true);
    return true;
}

void TForm1::ExportPaletteButtonClick() {
    ExportPalette(State.CurColorPtr);
}

void TForm1::ExportSelectedPaletteButtonClick() {
    // The panel shows the clicked grid's tag: the palette's place in the list, from 1.
    const int position = PanelNumber(ui->SelectedPalettePanel);
    const auto& list = State.PaletteList;
    ExportPalette(position >= 1 && position <= static_cast<int>(list.size())
                      ? list[static_cast<std::size_t>(position - 1)].get()
                      : nullptr);
}

void TForm1::ExportPalette(const TexGlobals::PaletteRecord* palette) {
    if (NoArchiveLoaded) {
        dialogs_.message(this, MainString(171));
        return;
    }
    if (palette == nullptr) {
        dialogs_.message(this, MainString(172));
        return;
    }
    using namespace TextLine;
    const QString folder = ui->PalettePathPanel->text();
    const QString proposed = QString::fromStdString(
        Imaging::PaletteFileNames({palette->ID}, Imaging::PaletteFileFormat::Gpl).front().string());
    const QString fileName =
        dialogs_.saveFile(this, MainString(FormatLinesBase + ExportPaletteTitle).arg(palette->ID),
                          folder.isEmpty() ? proposed : folder + QLatin1Char('/') + proposed,
                          MainString(FormatLinesBase + FilterPalettes), QStringLiteral("gpl"));
    if (fileName.isEmpty()) {
        return;
    }
    Platform::CheckOutputTarget(PathOf(fileName), {ArchiveFile});
    Imaging::WritePaletteFile(*palette, FormatOfName(fileName), PathOf(fileName));
    ui->ProcessingMemo->appendPlainText(
        MainString(FormatLinesBase + PaletteWritten).arg(palette->ID).arg(fileName));
}
