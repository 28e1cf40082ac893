// Upgrade button tests: the version rules, the reserved rows, the island report.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include "tools/game_file_writer.h"

#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Checks the two upgrade buttons, which raise an archive's version in memory, mark two reserved
// rows in the texture table and, for the second button, report on the listed islands. Each test
// loads an archive with four textures, clicks, and compares the version panel, the table, the
// processing memo and the messages. The test with several islands also compares file bytes before
// and after, since an upgrade must leave the files as they were. The fixture gives each test a
// fresh program folder and window.
class UpgradeButtonsTest : public QObject, WindowFixture {
    Q_OBJECT

    // Textures 05, 75, 76 and 80; version 0 unless given.
    void LoadArchive(std::optional<uint32_t> version = {}) {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1)};
        for (const uint16_t id : std::initializer_list<uint16_t>{0x05, 0x75, 0x76, 0x80}) {
            // The pixels stay empty because these tests read only names, owners and versions. A
            // name carries the ID in decimal, so texture 80 is "Tex128".
            plan.textures.push_back({id, 1, {}, "Tex" + std::to_string(id), {}});
        }
        plan.version = version;
        ChooseArchive(plan, QStringLiteral("Felder.tex"));
    }

    QString Island(const QString& name, std::vector<uint16_t> ids) {
        Tools::IslandPlan island;
        // The count is one byte, so at most 255 IDs fit. Braces are evaluated from left to right,
        // so the size is read before the vector is moved from.
        island.tiles = {{0, 0, static_cast<uint8_t>(ids.size()), std::move(ids)}};
        WriteAll(Path(name), ToBytes(Tools::BuildIsland(island)));
        return Path(name);
    }

    // Pads to 50 columns; a longer name would stay uncut.
    QString Padded(const QString& name) const { return name.leftJustified(50, ' '); }

  private slots:
    void init() {
        NewProgramFolder();
        CopyResources();
        QVERIFY(Start());
        form->show();
        // The island message comes only after the window is shown, so it has to be waited for
        // before it can be cleared.
        QTRY_VERIFY(!form->waitingForShow());
        dialogs.messages.clear(); // the default island folder does not exist here
    }
    void cleanup() { Release(); }

    void versionOneMarksTheReservedRowsOnce() {
        QTest::mouseClick(ui()->UpgradeButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(171)});

        LoadArchive();
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("0"));
        // Another page and old memo text are set up, so that the click has to bring the table back
        // and empty the memo.
        ui()->PageControl1->setCurrentWidget(ui()->NewStuffSheet);
        ui()->ProcessingMemo->setPlainText(QStringLiteral("old"));
        QTest::mouseClick(ui()->UpgradeButton, Qt::LeftButton);
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("1"));
        QCOMPARE(ui()->PageControl1->currentWidget(), ui()->FelderSheet);
        QVERIFY(ui()->ProcessingMemo->toPlainText().isEmpty());
        QTableWidget* grid = ui()->StringGrid1;
        // Rows 2 and 3 hold textures 75 and 76. Their name and owner are replaced, while 05 and 80
        // keep theirs.
        const QStringList names = {"Tex5", form->MainString(45), form->MainString(45), "Tex128"};
        const QStringList owners = {"DezEravuz", form->MainString(44), form->MainString(44), "DezEravuz"};
        for (int row = 1; row <= 4; ++row) {
            QCOMPARE(StringGrid::Cell(grid, row, 1), names[row - 1]);
            QCOMPARE(StringGrid::Cell(grid, row, 6), owners[row - 1]);
        }

        QTest::mouseClick(ui()->UpgradeButton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.last(), form->MainString(255));
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("1"));
    }

    void versionTwoChecksEveryIslandAndChangesNoFile() {
        LoadArchive(1);
        // An empty island list: the message after the page switch; the version stays.
        ui()->InselMemo->clear();
        QTest::mouseClick(ui()->UpgradeButton1, Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{form->MainString(193)});
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("1"));
        QCOMPARE(form->state().ArchiveVersion, 1);

        const QString old = Island(QStringLiteral("isl/Alt.scp"), {0x0500, 0x3304, 0xCDCD});
        Island(QStringLiteral("isl/sub/Neu.scp"), {0x0500, 0x3204});
        Island(QStringLiteral("isl/Wild.scp"), {0xCDCD, 0x74A0});
        const QByteArray oldBytes = ReadAll(old);
        const QByteArray archiveBytes = ReadAll(Path("Felder.tex"));
        form->ListIslandFiles(Path("isl"));
        QTest::mouseClick(ui()->UpgradeButton1, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("2"));
        const QStringList expected = {form->MainString(222) + Padded("Alt.scp"),
                                      form->MainString(225),
                                      form->MainString(224),
                                      form->MainString(226) + Padded("Alt.scp"),
                                      form->MainString(222) + Padded("Wild.scp"),
                                      form->MainString(224),
                                      form->MainString(225),
                                      form->MainString(226) + Padded("Wild.scp"),
                                      form->MainString(222) + Padded("Neu.scp"),
                                      form->MainString(226) + Padded("Neu.scp")};
        QCOMPARE(MemoLines(ui()->ProcessingMemo), expected);
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 6), form->MainString(44));
        QCOMPARE(ReadAll(old), oldBytes);
        QCOMPARE(ReadAll(Path("Felder.tex")), archiveBytes);
        // The padding lines up in the memo's fixed-pitch font.
        QVERIFY(QFontInfo(ui()->ProcessingMemo->font()).fixedPitch());

        for (QPushButton* button : {ui()->UpgradeButton, ui()->UpgradeButton1}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(dialogs.messages.last(), form->MainString(256));
        }
    }

    void anIslandThatCannotBeReadStopsTheRunWithTheVersionUnchanged() {
        LoadArchive();
        const QString good = Island(QStringLiteral("a.scp"), {0x3300});
        // The missing file stands between two readable ones, so the log shows where the run stops:
        // the opening line for gone.scp is written, and a.scp does not appear a second time.
        ui()->InselMemo->setPlainText(good + '\n' + Path("gone.scp") + '\n' + good);
        QTest::mouseClick(ui()->UpgradeButton1, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(Path("gone.scp") + ": "), qPrintable(dialogs.messages[0]));
        QCOMPARE(MemoLines(ui()->ProcessingMemo),
                 (QStringList{form->MainString(222) + Padded("a.scp"), form->MainString(225),
                              form->MainString(226) + Padded("a.scp"),
                              form->MainString(222) + Padded("gone.scp")}));
        // A failed run leaves the version and the owner column as they were, although the first
        // island was read to its end.
        QCOMPARE(form->state().ArchiveVersion, 0);
        QCOMPARE(ui()->VersionPanel->text(), QStringLiteral("0"));
        QCOMPARE(StringGrid::Cell(ui()->StringGrid1, 2, 6), QStringLiteral("DezEravuz"));
    }
};

QTEST_MAIN(UpgradeButtonsTest)
#include "test_upgrade_buttons.moc"
