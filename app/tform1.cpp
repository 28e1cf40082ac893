#include "tform1.h"

#include "message_text_line.h"
#include "string_grid.h"
#include "ui_tform1.h"

#include "texglobals/file_buffers.h"
#include "texglobals/text_encoding.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>

TForm1::TForm1(Dialogs& dialogs, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    ProgramDir = programDir;
    AcceptFileDrops();
    ConnectHandlers();
}

TForm1::~TForm1() = default;

QString TForm1::MainString(int line) const {
    if (line >= 0 && line < MainStringsInFile) {
        return MainStrings.at(line);
    }
    // A message whose line the file lacks still says something: the program's own text.
    const auto readBuiltIn = [](const QString& name) {
        QFile file(name);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            for (const std::string& text : TexGlobals::TextFileLines(
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
                lines.append(QString::fromStdString(text));
            }
        }
        return lines;
    };
    static const QStringList english = readBuiltIn(QStringLiteral(":/quarnite/TMainStrings.txt"));
    static const QStringList german = readBuiltIn(QStringLiteral(":/quarnite/TMainStrings.de.txt"));
    const QString text = (TextsAreGerman ? german : english).value(line);
    return text.isEmpty() ? QStringLiteral("(line %1 of TMainStrings.txt)").arg(line) : text;
}

QString TForm1::MessageText(const TexGlobals::MessageLine& line) const {
    const QString words = MainString(MessageTextLine(line.message));
    // A line that places the values says where; the others are followed by them.
    if (!words.contains(QLatin1String("%1"))) {
        return words + QString::fromStdString(TexGlobals::ValuesText(line));
    }
    QString text = words;
    for (const int64_t number : line.numbers) {
        text = text.arg(number);
    }
    return text;
}

void TForm1::ShowError(const QString& text) {
    if (deferMessages_) {
        deferredMessages_.append(text);
        return;
    }
    dialogs_.message(this, text);
}

void TForm1::RunWhenShown(std::function<void()> action) {
    whenShown_.push_back(std::move(action));
    if (whenShown_.size() == 1) {
        QTimer::singleShot(0, this, [this] { RunShownActions(100); });
    }
}

void TForm1::RunShownActions(int triesLeft) {
    // Retried until the window system has put the window on the screen, then painted first.
    const QWindow* window = windowHandle();
    if (triesLeft > 0 && (window == nullptr || !window->isExposed())) {
        QTimer::singleShot(20, this, [this, triesLeft] { RunShownActions(triesLeft - 1); });
        return;
    }
    repaint();
    while (!whenShown_.empty()) {
        const std::function<void()> action = std::move(whenShown_.front());
        whenShown_.erase(whenShown_.begin());
        guarded(action);
    }
}

void TForm1::ConnectHandlers() {
    connect(ui->IslandPathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { IslandPathButtonClick(); }); });
    connect(ui->FelderPathButton, &QPushButton::clicked, this,
            [this] { guarded([this] { FelderPathButtonClick(); }); });
    connect(ui->NewTypeListBox, &QListWidget::itemClicked, this,
            [this] { guarded([this] { NewTypeListBoxClick(); }); });
    // Choosing with the keys sets the climate as a click does.
    connect(ui->NewTypeListBox, &QListWidget::currentRowChanged, this,
            [this] { guarded([this] { NewTypeListBoxClick(); }); });
    connect(ui->SaveTexturesButton, &QPushButton::clicked, this,
            [this] { guarded([this] { SaveTexturesButtonClick(); }); });

    // Mouse-up events of the texture table (its cells and its header) and the top left
    // quarter come through the filter.
    ui->StringGrid1->viewport()->installEventFilter(this);
    ui->StringGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    // A header click selects no column: the header is the grid's row 0, not a selection.
    ui->StringGrid1->horizontalHeader()->setSectionsClickable(false);
    ui->tlImage->installEventFilter(this);
    // Moving to a row with the keys selects its texture as a click does; the table taking
    // the focus, or the program setting its current cell, selects nothing.
    connect(ui->StringGrid1, &StringGridTable::currentRowChangedByKey, this,
            [this](int row) { guarded([this, row] { SelectTextureRow(row + 1); }); });
    connectSwatchGrids();
    connectUpgradeButtons();
    connectNewStuffPage();
    connectPictureFormats();
    connectStatisticsPages();
    connectMapPage();
    connectIslandPage();
    connectTextureHighlight();
    connectIslandsWithTexture();
    ApplyWhereTexts();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (watched == ui->StringGrid1->viewport()) {
            guarded([this, pos] { StringGrid1MouseUp(pos.x(), pos.y()); });
        } else if (watched == ui->StringGrid1->horizontalHeader()->viewport()) {
            // The header lies above the cells: in cell coordinates its y is negative.
            const int y = pos.y() - ui->StringGrid1->horizontalHeader()->height();
            guarded([this, pos, y] { StringGrid1MouseUp(pos.x(), y); });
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
        // The island list is filled now; what it has to say waits until the window is drawn.
        deferMessages_ = true;
        guarded([this] { FormShow(); });
        deferMessages_ = false;
        if (!deferredMessages_.isEmpty()) {
            RunWhenShown([this] {
                const QStringList messages = std::exchange(deferredMessages_, {});
                for (const QString& message : messages) {
                    dialogs_.message(this, message);
                }
            });
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (mapSaveCancel_ != nullptr) {
        // A map save runs: it is cancelled (leaving no file), and the window closes when
        // it has stopped, not before, so nothing waits for the whole file.
        mapSaveCancel_->store(true);
        closeAfterMapSave_ = true;
        event->ignore();
        return;
    }
    guarded([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}
