#include "tform1.h"

#include "string_grid.h"
#include "ui_tform1.h"

#include "texglobals/file_buffers.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTableWidget>

TForm1::TForm1(Dialogs& dialogs, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    ProgramDir = programDir;
    ConnectHandlers();
}

TForm1::~TForm1() = default;

QString TForm1::MainString(int line) const {
    return line >= 0 && line < MainStrings.size() ? MainStrings.at(line) : QString();
}

QString TForm1::ReportText(const TexArchive::ReportLine& line) const {
    const QString text = QString::fromStdString(line.text);
    return line.mainString >= 0 ? MainString(line.mainString) + text : text;
}

void TForm1::ShowError(const QString& text) {
    dialogs_.message(this, text);
}

void TForm1::ConnectHandlers() {
    connect(ui->IslandPathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { IslandPathButtonClick(); }); });
    connect(ui->FelderPathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { FelderPathButtonClick(); }); });
    connect(ui->NewTypeListBox, &QListWidget::itemClicked, this,
            [this] { guarded([this] { NewTypeListBoxClick(); }); });
    connect(ui->SaveTexturesButton, &QPushButton::clicked, this,
            [this] { guarded([this] { SaveTexturesButtonClick(); }); });

    // Mouse-up events of the texture table and the top left quarter come through the filter.
    ui->StringGrid1->viewport()->installEventFilter(this);
    ui->tlImage->installEventFilter(this);
    // Selecting a row with the keyboard selects its texture as a click does.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow && row >= 0 && !gridMouseDown_) {
                    guarded([this, row] { SelectTextureRow(row + 1); });
                }
            });
    connectSwatchGrids();
    connectUpgradeButtons();
    connectNewStuffPage();
    connectStatisticsPages();
    connectMapPage();
    connectIslandPage();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A click moves the current cell before the button is released; the mouse-up
    // handler does the selection then, so the keyboard path stays out of it.
    if (event->type() == QEvent::MouseButtonPress && watched == ui->StringGrid1->viewport()) {
        gridMouseDown_ = true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui->StringGrid1->viewport()) {
            gridMouseDown_ = false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (watched == ui->StringGrid1->viewport()) {
            guarded([this, pos] { StringGrid1MouseUp(pos.x(), pos.y()); });
        } else if (watched == ui->tlImage) {
            guarded([this, pos] { tlImageMouseUp(pos.x(), pos.y()); });
        } else if (watched == ui->MinenColPanel || watched == ui->AbbauColPanel) {
            auto* panel = static_cast<QLabel*>(watched);
            guarded([this, panel] { MinenColPanelClick(panel); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        guarded([this] { FormShow(); });
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    guarded([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}
