// The window's picture and palette formats: importing a palette PNG, the BMP or PNG
// choice of the export and the append (remembered for the next start), and exporting
// a palette from the archive page and the palette pages.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "../texarchive/picture_fixtures.h"

#include "app/tform1.h"
#include "app/text_lines.h"
#include "app/widgets/colour_swatch_grid.h"
#include "texarchive/bitmap_import.h"
#include "texglobals/texture_registry.h"
#include "ui_tform1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the real window with mouse clicks and checks the files it writes, the panels it fills and
// the messages it shows. A test queues the answer to a file dialog in dialogs.openAnswers or
// dialogs.saveAnswers before the click that opens it. LoadArchive() keeps its plan, so expected
// colours come from the same data as the archive on disk. One settings folder serves the whole
// run, so cleanup() deletes the settings file after each test. QObject has to stay the first base
// class, as moc requires.
class PictureFormatsTest : public QObject, WindowFixture {
    Q_OBJECT

    QTemporaryDir config_; // the window's QSettings live here, never in the user's folder
    Tools::ArchivePlan plan;

    // Palettes get the IDs 1 to 40, so palette n is plan.palettes[n - 1] and the next import
    // becomes 41. The highest texture is 0x7A, which is why the append test looks for its picture
    // under 7B.
    void LoadArchive() {
        plan = Tools::ArchivePlan();
        for (uint16_t i = 1; i <= 40; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i, static_cast<uint8_t>(i)));
        }
        plan.textures = {{0x05, 1, Tools::PatternPixels(1), "Wiese", {}},
                         {0x7A, 3, Tools::PatternPixels(2), "Sand", {}}};
        ChooseArchive(plan, QStringLiteral("Felder.tex"));
        // A failed check inside a helper returns from the helper only; the calling test runs on.
        QCOMPARE(ui()->AnzPalettenPanel->text(), QStringLiteral("40"));
    }
    // The file is written first and named as the dialog's answer, then the button is clicked. The
    // click is handled before mouseClick() returns, so the callers can check the window at once.
    void Import(const QString& name, const Tools::Bytes& bytes) {
        WriteAll(Path(name), ToBytes(bytes));
        dialogs.openAnswers = {Path(name)};
        QTest::mouseClick(ui()->NewTexButton, Qt::LeftButton);
    }
    // Looks the box up by its object name at run time and gives nullptr when no child has that
    // name.
    QComboBox* Box(const char* name) const { return form->findChild<QComboBox*>(QLatin1String(name)); }
    QPushButton* Button(const char* name) const { return form->findChild<QPushButton*>(QLatin1String(name)); }
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand.
    void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Destroys the window before starting the next one but keeps the program folder and the
    // settings file, so a choice that survives must have been stored. Messages of the start itself
    // are dropped.
    void Restart() {
        form.reset();
        QVERIFY(Start());
        form->show();
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();
    }

  private slots:
    // Runs once, ahead of the first init(), because the variable must be set before a window opens
    // its settings.
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
        form->resize(1340, 720);
        form->show();
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear();
    }
    void cleanup() {
        Release();
        // A format chosen in one test would otherwise be the starting choice of the next, which
        // expects BMP.
        QFile::remove(config_.filePath("quarnite/quarnite.conf"));
    }

    void aPalettePngImportsAsItsBmpAndShowsItsPicture() {
        LoadArchive();
        const PictureFixtures::Picture picture = PictureFixtures::Pattern16();
        Import(QStringLiteral("Blume.png"), PictureFixtures::AsPng(picture, 4, true));
        QVERIFY(dialogs.lastOpenFilter.contains(QStringLiteral("*.bmp *.png *.gif")));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(ui()->AppendButton->isEnabled());
        // The 40 palettes of the archive plus the one just imported.
        QCOMPARE(ui()->AnzEditPPanel->text(), QStringLiteral("41"));
        QCOMPARE(ui()->TexNameEdit->text(), QStringLiteral("Blume.png"));
        // The same picture as a BMP is the reference. std::equal with both ends given also fails
        // when the lengths differ.
        const TexArchive::BitmapCheck bmp = TexArchive::CheckPicture(PictureFixtures::AsBmp(picture));
        const auto pixels = form->state().NewTexture->Pixels.view();
        QVERIFY(std::equal(pixels.begin(), pixels.end(), bmp.pixels.begin(), bmp.pixels.end()));
        // The top left pixel of the picture shown is the PNG's own.
        const auto& rgb = picture.colours[picture.indices[0]];
        QCOMPARE(ui()->EditImage->pixmap().toImage().pixelColor(0, 0), QColor(rgb[0], rgb[1], rgb[2]));
        QCOMPARE(ui()->EditBigImage->pixmap().width(), 512);

        // A truecolour PNG is refused with the reason, and Append stays off.
        Import(QStringLiteral("rgb.png"), PictureFixtures::PlainPng(2));
        QVERIFY(!ui()->AppendButton->isEnabled());
        QCOMPARE(MemoLines(ui()->GenMemo).last(), form->MainString(TextLine::PictureTruecolour));
        QCOMPARE(form->state().NewPalette->ID, 41); // the earlier import stays pending
    }

    void exportAndAppendWriteTheFormatChosenAndItIsKept() {
        LoadArchive();
        QComboBox* exportBox = Box("ExportFormatBox");
        QComboBox* appendBox = Box("AppendFormatBox");
        QVERIFY(exportBox != nullptr && appendBox != nullptr);
        QCOMPARE(exportBox->currentIndex(), 0); // BMP until chosen otherwise
        Choose(exportBox, 1);
        // The two boxes share one choice: setting the export box moves the append box too.
        QCOMPARE(appendBox->currentIndex(), 1);

        ui()->TexturePathPanel->setText(Path("tiles"));
        QDir().mkpath(Path("tiles"));
        QTest::mouseClick(ui()->SaveTexturesButton, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        const QStringList written = QDir(Path("tiles")).entryList(QDir::Files);
        QCOMPARE(written.size(), 74);
        // Equal counts with and without the filter mean that no file of another format was
        // written.
        QCOMPARE(written.filter(QStringLiteral(".png")).size(), 74);

        // The source is a BMP on purpose: the file written must follow the chosen format, not that
        // of the import.
        Import(QStringLiteral("Blume.bmp"), PictureFixtures::AsBmp(PictureFixtures::Pattern16()));
        ui()->NewOwnerEdit->setText(QStringLiteral("Me"));
        QTest::mouseClick(ui()->AppendButton, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(Path("tiles/7Braw.png")));
        QVERIFY(!QFileInfo::exists(Path("tiles/7Braw.bmp")));

        // The next start offers PNG again, and Quarnite.ini knows nothing of it.
        Restart();
        QCOMPARE(Box("ExportFormatBox")->currentIndex(), 1);
        QCOMPARE(form->pictureFileFormat(), Imaging::PictureFileFormat::Png);
        QVERIFY(!ReadAll(Path("Quarnite.ini")).contains("png"));
    }

    void exportPaletteWritesTheShownOrTheClickedPalette() {
        // Before an archive, the button says so.
        QTest::mouseClick(Button("ExportPaletteButton"), Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});
        dialogs.messages.clear();

        LoadArchive();
        ui()->PalettePathPanel->setText(Path("pal"));
        QDir().mkpath(Path("pal"));
        // Makes palette 7 the current one, which the export button then writes.
        TexGlobals::FindPalette(form->state(), 7);
        // The ending of the chosen name decides the format: .pal gives JASC text although the name
        // suggested ends in .gpl.
        dialogs.saveAnswers = {Path("pal/seven.pal")};
        QTest::mouseClick(Button("ExportPaletteButton"), Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(dialogs.lastSaveSuggestion, Path("pal") + QStringLiteral("/palette-07.gpl"));
        const QByteArray pal = ReadAll(Path("pal/seven.pal"));
        // Palette 7 is at index 6. A raw colour holds red in bits 16 to 23, green in 8 to 15 and
        // blue in 0 to 7, so 0x123456 would be written as 18 52 86.
        const uint32_t raw = plan.palettes[6].rawColours[0];
        QVERIFY(pal.startsWith(QStringLiteral("JASC-PAL\r\n0100\r\n256\r\n%1 %2 %3\r\n")
                                   .arg((raw >> 16) & 0xFF)
                                   .arg((raw >> 8) & 0xFF)
                                   .arg(raw & 0xFF)
                                   .toLatin1()));

        // On the palette pages: the grid clicked last, here the third palette.
        ui()->PageControl1->setCurrentWidget(ui()->PaletteSheet);
        QTest::mouseClick(ui()->mbColorPalette4, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ui()->SelectedPalettePanel->text(), QStringLiteral("3"));
        dialogs.saveAnswers = {Path("pal/third.act")};
        QTest::mouseClick(Button("ExportSelectedPaletteButton"), Qt::LeftButton);
        const QByteArray act = ReadAll(Path("pal/third.act"));
        // 256 colours of three bytes each. Colour 255 starts at 255 * 3 = 765, with red at 765 and
        // blue at 767.
        QCOMPARE(act.size(), 768);
        const uint32_t third = plan.palettes[2].rawColours[255];
        QCOMPARE(static_cast<uint8_t>(act[765]), static_cast<uint8_t>((third >> 16) & 0xFF));
        QCOMPARE(static_cast<uint8_t>(act[767]), static_cast<uint8_t>(third & 0xFF));

        // Never over the archive.
        dialogs.saveAnswers = {Path("Felder.tex")};
        // Read before the click, so that any change to the archive shows up in the last
        // comparison.
        const QByteArray archive = ReadAll(Path("Felder.tex"));
        QTest::mouseClick(Button("ExportPaletteButton"), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(ReadAll(Path("Felder.tex")), archive);
    }
};

QTEST_MAIN(PictureFormatsTest)
#include "test_picture_formats.moc"
