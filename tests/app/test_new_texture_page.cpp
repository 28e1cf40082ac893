// New-texture page tests: importing a bitmap, trying palettes on it, appending it.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/text_lines.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "app/widgets/colour_swatch_grid.h"
#include "ui_tform1.h"

#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// The raw value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is
// dropped. 0x00102030 gives QColor(16, 32, 48).
QColor DisplayOf(uint32_t raw) {
    return QColor((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
}

// Coordinates are those of the pixmap, not of the label, and y counts down from the top, so y =
// 255 is the bottom row of a 256-pixel picture.
QColor PixelOf(const QLabel* label, int x, int y) {
    return label->pixmap().toImage().pixelColor(x, y);
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so every run has its
// own window. The two plans below are members of the one test object and outlive a run; a test
// must fill them again through LoadArchive and ImportPlan before comparing against them.
class NewTexturePageTest : public QObject, WindowFixture {
    Q_OBJECT

    Tools::ArchivePlan plan;
    // ImportPlan sets this before the click, whether or not the page accepts the file. Its colours
    // and pixels are the expected values for the previews, the swatches and the written files.
    Tools::BitmapPlan bitmap; // the last bitmap imported through Import

    // 40 palettes and textures up to 0x7A, so an import proposes palette 41 and texture 7B.
    void LoadArchive() {
        // The member still holds the palettes of an earlier test, so without this reset the loop
        // would add 40 more to them.
        plan = Tools::ArchivePlan();
        // IDs start at 1, so palette n is at plan.palettes[n - 1]; palette 3, for example, is at
        // index 2.
        for (uint16_t i = 1; i <= 40; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i, static_cast<uint8_t>(i)));
        }
        // Texture 05 uses palette 1 and 7A uses palette 3. Later checks rest on there being
        // exactly two textures and on 7A being the second and highest: the next ID is 0x7A + 1 =
        // 0x7B.
        plan.textures = {{0x05, 1, Tools::PatternPixels(1), "Wiese", {}},
                         {0x7A, 3, Tools::PatternPixels(2), "Sand", {}}};
        ChooseArchive(plan, QStringLiteral("Felder.tex"));
        // A failed QCOMPARE returns from this helper only; the calling test goes on and may report
        // further failures that follow from this one.
        QCOMPARE(ui()->AnzPalettenPanel->text(), QStringLiteral("40"));
    }

    // Chooses the bitmap file (written first when bytes are given) through NewTexButton.
    void Import(const QString& name, const Tools::Bytes& bytes) {
        WriteAll(Path(name), ToBytes(bytes));
        // The answer must be in place before the click, because mouseClick runs the button's
        // handler, dialog included, before it returns.
        dialogs.openAnswers = {Path(name)};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
    }
    void ImportPlan(const QString& name, const Tools::BitmapPlan& picture) {
        bitmap = picture;
        Import(name, Tools::BuildBitmap(picture));
    }

    // Turns line numbers into the program's own texts, so the memo checks need no copy of the
    // wording. The window must have been started, since the texts come from the form.
    QStringList Lines(std::initializer_list<int> lines) const {
        QStringList out;
        for (const int line : lines) {
            out.append(form->MainString(line));
        }
        return out;
    }

  private slots:
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
        form->resize(1340, 720);
        form->show();
        // Runs the event loop until the window has finished its work on being shown. Messages
        // raised by that work must be in the list before it is cleared below, or they would turn
        // up in a test's own checks.
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear(); // the default island folder does not exist here
        ui()->PageControl1->setCurrentWidget(ui()->NewStuffSheet);
    }
    void cleanup() { Release(); }

    void importNeedsAnArchiveAndACancelSaysSo() {
        // This answer is a bait: it must still be in the list after the click, which shows that
        // the refusal comes before the dialog.
        dialogs.openAnswers = {Path("never.bmp")};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});
        QCOMPARE(dialogs.openAnswers.size(), 1); // no dialog was shown

        LoadArchive();
        // An empty name is what a cancelled file dialog returns.
        dialogs.openAnswers = {QString()};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
        QCOMPARE(ui()->StatusPanel->text(), form->MainString(221));
        QVERIFY(!ui()->AppendButton->isEnabled());
        QCOMPARE(MemoLines(ui()->GenMemo), Lines({219}));
    }

    void importTakesAnEditorsBitmapWithItsOwnColours() {
        LoadArchive();
        // A 124-byte header and only 16 colours, as image editors write them.
        ImportPlan(QStringLiteral("pictures/Blume.bmp"), Tools::PaletteBitmap(16, 124));
        QVERIFY(dialogs.messages.isEmpty());
        QStringList expected = Lines({219, 204});
        // 202 is the offset of the pixels in the file: 14 bytes of file header, 124 of info header
        // and 16 colours of 4 bytes, 14 + 124 + 64. The proposed palette 41 follows the archive's
        // 40.
        expected << form->MainString(206) + "202" << form->MainString(207) + "124"
                 << form->MainString(208) + "256, 256" << form->MainString(209) + "8"
                 << form->MainString(210) + "0" << form->MainString(214) + "41"
                 << form->MainString(TextLine::LogShowPalette) << Lines({215, 216, 217});
        QCOMPARE(MemoLines(ui()->GenMemo), expected);
        QCOMPARE(ui()->AnzEditPPanel->text(), QStringLiteral("41"));
        // The texture ID is shown in hexadecimal, the palette number above in decimal.
        QCOMPARE(ui()->AnzEditTPanel->text(), QStringLiteral("7B"));
        QCOMPARE(ui()->EditFileNamePanel->text(), Path("pictures/Blume.bmp"));
        QCOMPARE(ui()->TexNameEdit->text(), QStringLiteral("Blume.bmp"));
        QVERIFY(ui()->AppendButton->isEnabled());

        const QList<QColor> colours = ui()->mbEditColorPalette->colours();
        // The file stores 16 colours, but the page shows a full palette: entry 15 is the last one
        // from the file, entry 16 the first one filled up with black.
        QCOMPARE(colours.size(), 256);
        QCOMPARE(colours[15], DisplayOf(bitmap.colours[15]));
        QCOMPARE(colours[16], QColor(0, 0, 0));
        // Both pictures show the bitmap: its first stored row at the bottom.
        QCOMPARE(ui()->EditImage->pixmap().size(), QSize(256, 256));
        // Bitmap rows are stored from the bottom up, so pixels[1], the second pixel of the first
        // stored row, appears at x = 1, y = 255.
        QCOMPARE(PixelOf(ui()->EditImage, 1, 255), DisplayOf(bitmap.colours[bitmap.pixels[1]]));
        QCOMPARE(ui()->EditBigImage->pixmap().size(), QSize(512, 512));
        // The big picture doubles each pixel: (1, 255) covers x 2 to 3 and y 510 to 511, and this
        // reads the last corner of that square.
        QCOMPARE(PixelOf(ui()->EditBigImage, 3, 511), DisplayOf(bitmap.colours[bitmap.pixels[1]]));
    }

    // Each row is a file with one reason for refusal; the test of the same name runs once per row.
    void refusedBitmapsClearThePreviewsAndSayWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("reason");
        Tools::BitmapPlan trueColour = Tools::PaletteBitmap(256);
        trueColour.colours.clear();
        trueColour.bitsPerPixel = 24;
        // Three bytes per pixel and no colour table, as the 24-bit format demands. A row takes 768
        // bytes, a multiple of 4, so it needs no padding.
        trueColour.pixels.assign(3 * 65536, 0x30);
        Tools::BitmapPlan runLength = Tools::PaletteBitmap(256);
        // Compression 1 marks run-length coding for 8 bits. The pixels stay as they were, so this
        // header field is the sole difference from a plain 256-colour bitmap.
        runLength.compression = 1;
        Tools::BitmapPlan small = Tools::PaletteBitmap(256);
        small.height = 128;
        // The pixels shrink along with the height, so the file agrees with itself and just the
        // picture size is wrong.
        small.pixels.resize(256 * 128);
        QTest::newRow("24-bit") << ToBytes(Tools::BuildBitmap(trueColour)) << TextLine::ImportNot8Bit;
        QTest::newRow("run-length 8-bit")
            << ToBytes(Tools::BuildBitmap(runLength)) << TextLine::ImportCompressed;
        QTest::newRow("256 x 128") << ToBytes(Tools::BuildBitmap(small)) << 220;
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end.
        QTest::newRow("JPEG") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << TextLine::ImportJpeg;
        QTest::newRow("text") << QByteArray("no") << TextLine::ImportNotBmp;
        // The headers and 256 colours of 4 bytes fit into 2000 bytes, so the cut falls among the
        // 65536 pixel bytes.
        QTest::newRow("cut short") << ToBytes(Tools::BuildBitmap(Tools::PaletteBitmap(256))).left(2000)
                                   << TextLine::ImportNotBmp;
    }
    // A damaged PNG or GIF, whatever its name, reaches its decoder, which says why; the
    // page then looks as after a refused bitmap.
    void damagedPicturesClearThePreviewsAndSayWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("reason");
        // The signature is whole and the first chunk announces 13 bytes of data (the \r), but the
        // file ends right after the chunk's name.
        QTest::newRow("PNG named .bmp") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                        << TextLine::PngDamaged;
        // The file ends after the width and height, in the middle of the screen descriptor.
        QTest::newRow("GIF") << QByteArray("GIF89a\x01\0\x01\0", 10) << TextLine::GifDamaged;
    }
    void damagedPicturesClearThePreviewsAndSayWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, reason);
        LoadArchive();
        ui()->NewOwnerEdit->setText(QStringLiteral("Modder"));
        // A good import comes first, so that there are previews to clear; without it the null
        // checks below would prove nothing.
        ImportPlan(QStringLiteral("good.bmp"), Tools::PaletteBitmap(200));
        QVERIFY(!ui()->EditImage->pixmap().isNull());

        WriteAll(Path("refused.bmp"), bytes);
        dialogs.openAnswers = {Path("refused.bmp")};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        // Only the start is compared, because the decoder's own explanation may follow the general
        // reason.
        QVERIFY2(dialogs.messages[0].startsWith(form->MainString(reason)), qPrintable(dialogs.messages[0]));
        QCOMPARE(ui()->StatusPanel->text(), dialogs.messages[0]);
        QVERIFY(ui()->EditImage->pixmap().isNull());
        QVERIFY(ui()->EditBigImage->pixmap().isNull());
        QVERIFY(!ui()->AppendButton->isEnabled());
        QCOMPARE(ui()->NewOwnerEdit->text(), QStringLiteral("Modder"));
    }

    void refusedBitmapsClearThePreviewsAndSayWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, reason);
        LoadArchive();
        ui()->NewOwnerEdit->setText(QStringLiteral("Modder"));
        ImportPlan(QStringLiteral("good.bmp"), Tools::PaletteBitmap(200));
        QVERIFY(ui()->AppendButton->isEnabled());
        QVERIFY(!ui()->EditImage->pixmap().isNull());

        WriteAll(Path("refused.bmp"), bytes);
        dialogs.openAnswers = {Path("refused.bmp")};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
        // The reason in words, in a message and in the memo, without header values.
        QCOMPARE(dialogs.messages, QStringList{form->MainString(reason)});
        // The lines of the good import are gone, so each import starts the memo afresh. The
        // parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(MemoLines(ui()->GenMemo), (QStringList{form->MainString(219), form->MainString(reason)}));
        QVERIFY(ui()->EditImage->pixmap().isNull());
        QVERIFY(ui()->EditBigImage->pixmap().isNull());
        QVERIFY(!ui()->AppendButton->isEnabled());
        QCOMPARE(ui()->AnzEditPPanel->text(), QString());
        // The owner is kept for the next import; Append cannot add the bitmap before.
        QCOMPARE(ui()->NewOwnerEdit->text(), QStringLiteral("Modder"));
        // Qt ignores clicks on a disabled button, so the archive keeps its two textures.
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        QCOMPARE(form->state().TextureList.size(), std::size_t{2});
    }

    // Closing after an append asks once, naming the texture and where its files are; No
    // keeps the window, Yes closes it. Without an append nothing is asked.
    void closingAfterAnAppendAsksOnce() {
        LoadArchive();
        QVERIFY(form->close());
        QVERIFY(dialogs.questions.isEmpty());
        // Closing merely hid the window; the same form is shown again with its archive still
        // loaded.
        form->show();
        const QString out = Path("out");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        ImportPlan(QStringLiteral("Blume.bmp"), Tools::PaletteBitmap(16));
        // The owner has to be filled in, since an append with an empty one is refused. The name is
        // already there, taken from the file name.
        ui()->NewOwnerEdit->setText(QStringLiteral("Modder"));
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        // One answer for each attempt to close: No for the first, Yes for the second.
        dialogs.askAnswers = {false, true};
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs.questions, QStringList{form->MainString(TextLine::CloseAppended).arg("7B", out)});
        QVERIFY(form->close());
        QCOMPARE(dialogs.questions.size(), 2);
    }

    // The plant and brush controls do nothing: they are disabled and say why.
    void editingControlsAreDisabledAndSayWhy() {
        // The list needs its type spelled out, because the controls are of different classes and
        // no common type could be deduced.
        for (QWidget* control :
             std::initializer_list<QWidget*>{ui()->NewIslandButton, ui()->BrushBox, ui()->NewNameEdit,
                                             ui()->VerteilButton, ui()->LoeschButton, ui()->KillAllButton,
                                             ui()->MitUeberCheck, ui()->PflanzenTrackBar, ui()->NewIDEdit}) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            QCOMPARE(control->toolTip(), form->MainString(TextLine::ReadsIslandsOnlyTip));
        }
        QVERIFY(ui()->ExIslandButton->isEnabled());
    }

    void tryPaletteShowsArchivePalettesBesideTheImport() {
        LoadArchive();
        // Before any bitmap was chosen the button does nothing.
        ui()->GenMemo->setPlainText(QStringLiteral("before"));
        QTest::mouseClick(ui()->TryPaletteButton, Qt::LeftButton);
        QCOMPARE(MemoLines(ui()->GenMemo), QStringList{QStringLiteral("before")});

        ImportPlan(QStringLiteral("b.bmp"), Tools::PaletteBitmap(16));
        // Emptied so that the comparison below sees just the lines of this click.
        ui()->GenMemo->clear();
        ui()->TryPaletteSpin->setValue(3);
        QTest::mouseClick(ui()->TryPaletteButton, Qt::LeftButton);
        QCOMPARE(MemoLines(ui()->GenMemo), (QStringList{form->MainString(TextLine::LogCheckPalette).arg(3),
                                                        form->MainString(TextLine::LogShowPalette)}));
        // Entry 100 lies past the bitmap's 16 colours, where the imported palette is black, so it
        // tells archive palette 3 from the import.
        QCOMPARE(ui()->mbEditColorPalette->colours()[100], DisplayOf(plan.palettes[2].rawColours[100]));

        // No palette 55 in the archive: the imported palette is shown.
        ui()->GenMemo->clear();
        ui()->TryPaletteSpin->setValue(55);
        QTest::mouseClick(ui()->TryPaletteButton, Qt::LeftButton);
        QCOMPARE(MemoLines(ui()->GenMemo), (QStringList{form->MainString(TextLine::LogCheckPalette).arg(55),
                                                        form->MainString(TextLine::LogNoSuchPalette),
                                                        form->MainString(TextLine::LogShowPalette)}));
        // Entry 5 comes from the file and entry 100 from the black filling; together they show
        // that the import has replaced palette 3 on the swatches.
        QCOMPARE(ui()->mbEditColorPalette->colours()[5], DisplayOf(bitmap.colours[5]));
        QCOMPARE(ui()->mbEditColorPalette->colours()[100], QColor(0, 0, 0));
    }

    void appendRefusesShortNamesAndOwners() {
        LoadArchive();
        ImportPlan(QStringLiteral("b.bmp"), Tools::PaletteBitmap(16));
        const int rows = StringGrid::RowCount(ui()->StringGrid1);
        struct Case {
            QString name, owner;
            int line;
        };
        // In the second case both fields are too short and the name's message appears, so the name
        // is checked before the owner.
        const Case cases[] = {{"N", "Owner", 201}, {"N", "O", 201}, {"Name", "", 227}};
        for (const Case& c : cases) {
            dialogs.messages.clear();
            ui()->TexNameEdit->setText(c.name);
            ui()->NewOwnerEdit->setText(c.owner);
            QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
            QCOMPARE(dialogs.messages, QStringList{form->MainString(c.line)});
            QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), rows);
            // The import survives a refusal, so the user can correct the fields and press the
            // button again.
            QVERIFY(ui()->AppendButton->isEnabled());
            QCOMPARE(form->state().TextureList.size(), std::size_t{2});
        }
    }

    void appendAddsTheTextureOnceAndWritesItsFiles() {
        const QString out = Path("textures");
        QDir().mkpath(out);
        ui()->TexturePathPanel->setText(out);
        LoadArchive();
        // Texture 7A with palette 3 is selected before the import.
        ui()->PageControl1->setCurrentWidget(ui()->FelderSheet);
        QTableWidget* textures = ui()->StringGrid1;
        // The table widget counts from 0 without the heading, so item(1, 0) is the second texture,
        // 7A. The rectangle is in viewport coordinates, hence the click goes to the viewport.
        QTest::mouseClick(textures->viewport(), Qt::LeftButton, {},
                          textures->visualItemRect(textures->item(1, 0)).center());
        QCOMPARE(form->state().CurColorPtr->ID, 3);
        ui()->PageControl1->setCurrentWidget(ui()->NewStuffSheet);
        ImportPlan(QStringLiteral("Blume.bmp"), Tools::PaletteBitmap(16, 124));
        // Longer than the 32 characters an owner may keep, so the checks below can see it cut.
        const QString owner = QStringLiteral("Ein Modder mit einem langen Namen, 40 Z.");
        QCOMPARE(owner.size(), 40);
        ui()->TexNameEdit->setText(QStringLiteral("Blumenwiese"));
        ui()->NewOwnerEdit->setText(owner);
        ui()->GenMemo->clear();
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));

        QCOMPARE(MemoLines(ui()->GenMemo), Lines({230, 231, 233, 232, 234}));
        QTableWidget* grid = ui()->StringGrid1;
        // StringGrid counts the heading as a row: 1 + 3 textures = 4, and the new texture is in
        // row 3.
        QCOMPARE(StringGrid::RowCount(grid), 4);
        // An appended texture has no place in the archive file yet: its offsets read "new".
        const QStringList row = {"7B", "Blumenwiese", "new", "new", "new", "41", owner.left(32)};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(StringGrid::Cell(grid, 3, c), row[c]);
        }
        QCOMPARE(ui()->AnzPalettenPanel->text(), QStringLiteral("41"));
        QCOMPARE(ui()->AnzTexturesPanel->text(), QStringLiteral("3"));
        // This panel shows the highest texture ID in decimal: 0x7B = 123.
        QCOMPARE(ui()->HighTexPanel->text(), QStringLiteral("123"));
        QVERIFY(!ui()->AppendButton->isEnabled());
        QVERIFY(ui()->EditFileNamePanel->text().isEmpty());
        QVERIFY(ui()->TexNameEdit->text().isEmpty());
        auto* swatch = form->findChild<ColourSwatchGrid*>(QStringLiteral("mbColorPalette42"));
        QCOMPARE(swatch->colours()[15], DisplayOf(bitmap.colours[15]));
        QCOMPARE(PixelOf(ui()->FullImage, 0, 255), DisplayOf(bitmap.colours[bitmap.pixels[0]]));
        QCOMPARE(form->state().TextureList.back()->Owner, owner.left(32).toStdString());

        const QStringList files = QDir(out).entryList(QDir::Files);
        QCOMPARE(files.size(), 37);
        const QByteArray raw = ReadAll(out + "/7Braw.bmp");
        // The file is written in a standard form, whatever the header and colour count of the
        // import: 54 bytes of headers, 256 colours of 4 bytes and 65536 pixels, 54 + 1024 + 65536
        // = 66614.
        QCOMPARE(raw.size(), 66614);
        // The pixels start at 54 + 1024 = 1078 and keep the bytes and the row order of the
        // imported file.
        QCOMPARE(raw.mid(1078), QByteArray(reinterpret_cast<const char*>(bitmap.pixels.data()), 65536));

        // The archive page shows the new texture alone: its row, picture, palette and owners.
        QCOMPARE(grid->currentRow() + 1, 3);
        QCOMPARE(ui()->CurIDPanel->text(), QStringLiteral("7B"));
        QCOMPARE(ui()->CurPalettePanel->text(), QStringLiteral("41"));
        QCOMPARE(ui()->mbColorPalette1->colours()[15], DisplayOf(bitmap.colours[15]));
        QCOMPARE(ui()->SelTOwnerPanel->text(), owner.left(32));
        // The message list was still empty after the append, so the comparison also shows that
        // this call raises exactly one message.
        form->RemoveItemClick();
        QCOMPARE(dialogs.messages,
                 QStringList{"Palette 41" + form->MainString(253) + "1" + form->MainString(254)});

        // No second append from one import; the next import proposes the next IDs.
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        QCOMPARE(StringGrid::RowCount(grid), 4);
        // The proposals count the appended entries as well: 41 + 1 = 42 and 0x7B + 1 = 0x7C.
        ImportPlan(QStringLiteral("Zweite.bmp"), Tools::PaletteBitmap(8));
        QCOMPARE(ui()->AnzEditPPanel->text(), QStringLiteral("42"));
        QCOMPARE(ui()->AnzEditTPanel->text(), QStringLiteral("7C"));

#ifdef QUARNITE_CLI
        // The command line writes the same files from the same bitmap and archive.
        QProcess cli;
        // The command derives its IDs from Felder.tex again. The file names can match only because
        // the window's append left that archive as it was. The owner differs on purpose or not,
        // without effect on the files compared below.
        cli.start(QStringLiteral(QUARNITE_CLI), {"import", Path("Blume.bmp"), "--archive", Path("Felder.tex"),
                                                 "--out", Path("cli"), "--owner", "Me"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QDir(Path("cli")).entryList(QDir::Files), files);
        for (const QString& name : files) {
            // Compared with == so that a failure reports the file's name.
            QVERIFY2(ReadAll(out + "/" + name) == ReadAll(Path("cli/") + name), qPrintable(name));
        }
#endif
    }

    void appendWithoutATextureFolderKeepsTheTextureAndSaysSo() {
        ui()->TexturePathPanel->clear();
        LoadArchive();
        ImportPlan(QStringLiteral("b.bmp"), Tools::PaletteBitmap(16));
        ui()->NewOwnerEdit->setText(QStringLiteral("Me"));
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].contains(QStringLiteral("not written")));
        QCOMPARE(StringGrid::RowCount(ui()->StringGrid1), 4);
        QVERIFY(!MemoLines(ui()->GenMemo).contains(form->MainString(234)));
    }
};

// Supplies main() with a QApplication, which widgets need. The generated moc code is included
// after it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(NewTexturePageTest)
#include "test_new_texture_page.moc"
