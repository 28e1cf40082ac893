// Builds the window on the demo workspace, loads the demo archive through scripted
// dialogs, selects a texture and saves a PNG of every page into the folder given: the
// whole screen as the user sees it, the window maximised by the window manager. The
// language follows LANG as in the program; the screen and scale come from the caller.
#include "scripted_dialogs.h"

#include "app/string_grid.h"
#include "app/tform1.h"
#include "ui_tform1.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <iostream>
#include <utility>

namespace {

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: quarnite-screenshots DEMO_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    const QString demo = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    QTemporaryDir work;
    for (const char* name :
         {"TMainStrings.txt", "TMainStrings.de.txt", "Buildings.txt", "Felder.tex", "NeueTextur.bmp"}) {
        QFile::copy(demo + "/" + name, work.filePath(QLatin1String(name)));
    }
    CopyTree(demo + "/Islands", work.filePath("Islands"));
    // The tile pictures the build exported from the demo archive, for the island maps.
    QDir().mkpath(work.filePath("GFXImages"));
    CopyTree(demo + "/GFXImages", work.filePath("GFXImages"));

    ScriptedDialogs dialogs;
    TForm1 form(dialogs, work.path());
    if (!form.FormCreate()) {
        std::cerr << "start-up failed\n";
        return 1;
    }
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::cerr << "the window did not show\n";
    }
    QTest::qWait(300);
    dialogs.openAnswers = {work.filePath("Felder.tex")};
    QTest::mouseClick(form.form()->FelderPathButton, Qt::LeftButton);
    QTableWidget* grid = form.form()->StringGrid1;
    // The last demo texture has a user-made texture and palette, so the owners show.
    if (grid->rowCount() >= 2) {
        const int last = grid->rowCount() - 1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(last, 0)).center());
    }
    QTest::mouseMove(form.form()->mbColorPalette1, QPoint(30, 30));
    // The statistics pages show a run over the demo islands; the run's progress dialog
    // is caught on its way.
    QTimer catchProgress;
    QObject::connect(&catchProgress, &QTimer::timeout, [&] {
        auto* progress = form.findChild<QProgressDialog*>();
        if (progress != nullptr && progress->isVisible() && progress->value() >= 1) {
            progress->grab().save(output + "/progress-dialog.png");
            catchProgress.stop();
        }
    });
    catchProgress.start(0);
    QTest::mouseClick(form.form()->DoItButton, Qt::LeftButton);
    catchProgress.stop();
    form.form()->PaletteSpin->setValue(2);
    QTest::mouseClick(form.form()->ShowPalStatButton, Qt::LeftButton);
    // The new-texture page shows the demo bitmap imported, ready to be appended.
    dialogs.openAnswers = {work.filePath("NeueTextur.bmp")};
    QTest::mouseClick(form.form()->NewTexButton, Qt::LeftButton);
    form.form()->NewOwnerEdit->setText(QStringLiteral("Demo Modder"));
    // The editor pages and the island-check page show the largest demo island.
    dialogs.openAnswers = {work.filePath("Islands/Sued/Suedinsel.scp")};
    QTest::mouseClick(form.form()->IslandCheckButton, Qt::LeftButton);

    int saved = 0;
    auto shoot = [&](const QString& name) {
        QTest::qWait(30);
        const QString file = output + "/" + name + ".png";
        QApplication::processEvents();
        if (QGuiApplication::primaryScreen()->grabWindow(0).save(file)) {
            ++saved;
        } else {
            std::cerr << "could not save " << file.toStdString() << '\n';
        }
    };
    Ui::TForm1* ui = form.form();
    ui->MainControl->setCurrentWidget(ui->MainSheet);
    for (int i = 0; i < ui->PageControl1->count(); ++i) {
        ui->PageControl1->setCurrentIndex(i);
        const QString page = ui->PageControl1->widget(i)->objectName();
        if (ui->PageControl1->widget(i) == ui->PaletteSheet) {
            ui->PageControl2->setCurrentWidget(ui->SystemSheet);
            shoot("main-" + page + "-system");
            ui->PageControl2->setCurrentWidget(ui->UserSheet);
            shoot("main-" + page + "-user");
        } else {
            shoot("main-" + page);
        }
    }
    // Then appended, and the archive raised to version 2 over the demo islands.
    ui->TexturePathPanel->setText(work.filePath("GFXImages"));
    QTest::mouseClick(ui->AppendButton, Qt::LeftButton);
    ui->PageControl1->setCurrentWidget(ui->NewStuffSheet);
    // The page scrolls at this window size; show its report memo.
    for (QWidget* w = ui->GenMemo->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(ui->GenMemo);
            break;
        }
    }
    shoot("main-NewStuffSheet-appended");
    QTest::mouseClick(ui->UpgradeButton1, Qt::LeftButton);
    ui->StringGrid1->scrollToBottom();
    shoot("main-FelderSheet-upgraded");
    ui->MainControl->setCurrentWidget(ui->EditorSheet);
    for (int i = 0; i < ui->PageControl3->count(); ++i) {
        ui->PageControl3->setCurrentIndex(i);
        shoot("editor-" + ui->PageControl3->widget(i)->objectName());
    }
    // Each demo island as a texture map with its marks, a fertility map and a height map:
    // the window, and the whole map as the canvas draws it.
    ui->TexturePathPanel->setText(work.filePath("GFXImages"));
    QStringList islands;
    for (QDirIterator it(work.filePath("Islands"), {"*.scp"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        islands.append(it.next());
    }
    islands.sort();
    for (const QString& island : islands) {
        dialogs.openAnswers = {island};
        QTest::mouseClick(ui->IslandCheckButton, Qt::LeftButton);
        ui->MainControl->setCurrentWidget(ui->MainSheet);
        ui->PageControl1->setCurrentWidget(ui->IslandCheckSheet);
        const QString name = QFileInfo(island).completeBaseName();
        const std::pair<QRadioButton*, const char*> kinds[] = {
            {ui->BmpRadio, "texture"}, {ui->FruchtRadio, "fertility"}, {ui->HeightRadio, "height"}};
        for (const auto& [radio, kind] : kinds) {
            radio->click();
            const QString shot = "map-" + name + "-" + QLatin1String(kind);
            shoot(shot);
            if (ui->MyCanvas->grab().save(output + "/" + shot + "-whole.png")) {
                ++saved;
            }
        }
    }
    ui->BmpRadio->click();
    // The map as a viewer: the largest demo island zoomed in, scrolled into its middle,
    // with the mouse over a tile so the status line below the map names it.
    dialogs.openAnswers = {work.filePath("Islands/Sued/Suedinsel.scp")};
    QTest::mouseClick(ui->IslandCheckButton, Qt::LeftButton);
    ui->MainControl->setCurrentWidget(ui->MainSheet);
    ui->PageControl1->setCurrentWidget(ui->IslandCheckSheet);
    ui->TileSizeSpin->setValue(ui->TileSizeSpin->value() * 2);
    QScrollArea* scroller = ui->CanvasScroller;
    QTest::qWait(30);
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum() / 2);
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum() / 2);
    const QPoint inView = scroller->viewport()->rect().center();
    const QPoint onMap = ui->MyCanvas->mapFrom(scroller->viewport(), inView);
    QMouseEvent move(QEvent::MouseMove, QPointF(onMap), QPointF(ui->MyCanvas->mapToGlobal(onMap)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ui->MyCanvas, &move);
    shoot("map-viewer");
    std::cout << "status line: " << ui->MapStatusLabel->text().toStdString() << '\n';

    std::cout << "saved " << saved << " screenshots to " << output.toStdString() << '\n';
    for (const QString& message : dialogs.messages) {
        std::cout << "message: " << message.toStdString() << '\n';
    }
    return saved > 0 ? 0 : 1;
}
