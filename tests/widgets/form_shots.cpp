// Builds the bare window from its description and saves a PNG of every page, so the
// layout can be looked at without any game data: form_shots OUTPUT_FOLDER [WIDTH HEIGHT]
#include "app/widgets/colour_swatch_grid.h"
#include "ui_tform1.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <iostream>

namespace {

// Sets up the form, gives it sample colours and a size, then turns the tab pages one after another
// and saves a grab of the window for each. Events are processed after the window is shown and
// before each grab, so that layout and scroll bars fit the page in view. The exit code is 2 for
// wrong arguments, 1 if an image could not be saved and 0 otherwise.
void Settle() {
    // Handling one event can post others, as a layout change leads to resizes and repaints, so a
    // single pass may not be enough.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication has already taken its own options out of argc and argv. What is left is the
    // program name plus one or three arguments; a width without a height gives 3 and is refused.
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: form_shots OUTPUT_FOLDER [WIDTH HEIGHT]\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QSize size = argc == 4 ? QSize(std::atoi(argv[2]), std::atoi(argv[3])) : QSize(1340, 720);
    QDir().mkpath(output);

    QMainWindow window;
    Ui::TForm1 ui;
    ui.setupUi(&window);
    // Some colours in the swatch grids, so that their cells can be seen.
    QList<QColor> ramp;
    for (int i = 0; i < 256; ++i) {
        // Saturation and value stay within 80 to 255 and 90 to 255, so no cell is near black. For
        // i = 100 the hue is 700 % 360 = 340, the saturation 180 and the value 224.
        ramp.append(QColor::fromHsv((i * 7) % 360, 80 + i % 176, 90 + (i * 3) % 166));
    }
    for (ColourSwatchGrid* grid : window.findChildren<ColourSwatchGrid*>()) {
        // Grids whose tag leaves 2 when divided by 3 stay unfilled; a grid without a tag counts as
        // 0 and is filled.
        if (grid->property("tag").toInt() % 3 != 2) {
            grid->setColours(ramp);
        }
    }
    window.resize(size);
    window.show();
    Settle();
    std::cout << "window " << window.width() << " x " << window.height() << ", minimum "
              << window.minimumSizeHint().width() << " x " << window.minimumSizeHint().height() << '\n';

    int failures = 0;
    auto shoot = [&](const QString& name) {
        Settle();
        const QString file = output + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!window.grab().save(file)) {
            std::cerr << "could not save " << file.toStdString() << '\n';
            // A failed save is only counted, so the remaining pages are still tried.
            ++failures;
        }
        // Name the scroll areas that scroll on this view, so overflow is easy to spot.
        for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
            // Areas on pages not in front are found too, but they are not visible and are skipped.
            if (!area->isVisible()) {
                continue;
            }
            const bool h = area->horizontalScrollBar()->isVisible();
            const bool v = area->verticalScrollBar()->isVisible();
            if (h || v) {
                std::cout << name.toStdString() << ": " << area->objectName().toStdString() << " scrolls"
                          << (h ? " across" : "") << (v ? " down" : "") << " (view "
                          << area->viewport()->width() << " x " << area->viewport()->height() << ", content "
                          << area->widget()->minimumSizeHint().width() << " x "
                          << area->widget()->minimumSizeHint().height() << ")\n";
            }
        }
    };
    for (int i = 0; i < ui.PageControl1->count(); ++i) {
        ui.PageControl1->setCurrentIndex(i);
        shoot(QStringLiteral("main-%1").arg(ui.PageControl1->currentWidget()->objectName()));
    }
    // An inner page shows only while the outer page holding it is current, so both are set before
    // the grab.
    ui.PageControl1->setCurrentWidget(ui.PaletteSheet);
    ui.PageControl2->setCurrentWidget(ui.SystemSheet);
    shoot(QStringLiteral("main-PaletteSheet-System"));
    ui.MainControl->setCurrentWidget(ui.EditorSheet);
    ui.PageControl1->setCurrentWidget(ui.IslandCheckSheet);
    for (int i = 0; i < ui.PageControl3->count(); ++i) {
        ui.PageControl3->setCurrentIndex(i);
        shoot(QStringLiteral("editor-%1").arg(ui.PageControl3->currentWidget()->objectName()));
    }
    ui.PageControl3->setCurrentWidget(ui.PflanzenSheet);
    ui.PflanzenPageControl->setCurrentWidget(ui.VerteilSheet);
    shoot(QStringLiteral("editor-PflanzenSheet-Verteil"));
    return failures == 0 ? 0 : 1;
}
