// The texture highlight on the island map: the group of the row picked in the island's
// texture list (and the four problem textures while their switch is on) is marked on the
// map; a count line, Next and Previous (F3, Shift+F3) step the view from cell to cell.
// Every change repaints only the part of the map that is visible.
#include "click_filter.h"
#include "string_grid.h"
#include "tform1.h"
#include "ui_tform1.h"
#include "window_texts.h"

#include "app/widgets/map_canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// The lightness is the HSL one, from 0 to 255, midway between the strongest and the weakest
// channel: a grey of 200 gets black text, a grey of 60 white.
void ShowColour(QLabel* panel, const QColor& colour) {
    // Dark text on light colours, light text on dark ones, so the caption stays readable.
    const QString text = colour.lightness() > 128 ? QStringLiteral("black") : QStringLiteral("white");
    panel->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(colour.name(), text));
}

} // namespace

void TForm1::connectTextureHighlight() {
    // One row under the map: the colour, Previous, Next, the problem switch, the count.
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    highlightColourPanel_ = new QLabel();
    highlightColourPanel_->setObjectName(QStringLiteral("HighlightColPanel"));
    highlightColourPanel_->setFrameShape(QFrame::StyledPanel);
    highlightColourPanel_->setFrameShadow(QFrame::Sunken);
    highlightColourPanel_->setMargin(2);
    highlightColourPanel_->setCursor(Qt::PointingHandCursor);
    ShowColour(highlightColourPanel_, highlightColour_);
    previousCellButton_ = new QPushButton();
    previousCellButton_->setObjectName(QStringLiteral("PreviousCellButton"));
    nextCellButton_ = new QPushButton();
    nextCellButton_->setObjectName(QStringLiteral("NextCellButton"));
    problemTexturesCheck_ = new QCheckBox();
    problemTexturesCheck_->setObjectName(QStringLiteral("ProblemTexturesCheck"));
    highlightCountLabel_ = new QLabel();
    highlightCountLabel_->setObjectName(QStringLiteral("HighlightCountLabel"));
    // Wraps rather than widening the map page beyond what the window has.
    highlightCountLabel_->setWordWrap(true);
    row->addWidget(highlightColourPanel_);
    row->addWidget(previousCellButton_);
    row->addWidget(nextCellButton_);
    row->addWidget(problemTexturesCheck_);
    row->addWidget(highlightCountLabel_, 1);
    ui->MapViewLayout->insertLayout(1, row);
    ui->MapViewLayout->setStretch(0, 1);
    ui->MapViewLayout->setStretch(1, 0);

    // Picked by a click or the keys: whatever changes the selected row.
    connect(ui->InselTexGrid, &QTableWidget::itemSelectionChanged, this,
            [this] { guarded([this] { UpdateTextureHighlight(); }); });
    connect(problemTexturesCheck_, &QCheckBox::toggled, this,
            [this] { guarded([this] { UpdateTextureHighlight(); }); });
    connect(previousCellButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { StepHighlightedCell(-1); }); });
    connect(nextCellButton_, &QPushButton::clicked, this,
            [this] { guarded([this] { StepHighlightedCell(1); }); });
    highlightColourPanel_->installEventFilter(
        new ClickFilter(this, [this] { guarded([this] { HighlightColPanelClick(); }); }));
}

void TForm1::ApplyWhereTexts() {
    highlightColourPanel_->setText(MainString(WindowText::HighlightCaption));
    highlightColourPanel_->setToolTip(MainString(WindowText::HighlightColourTip));
    previousCellButton_->setText(MainString(WindowText::PreviousCell));
    previousCellButton_->setToolTip(MainString(WindowText::PreviousCellTip));
    nextCellButton_->setText(MainString(WindowText::NextCell));
    nextCellButton_->setToolTip(MainString(WindowText::NextCellTip));
    // setText gives a button its text's mnemonic as shortcut: the keys come after it.
    previousCellButton_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    nextCellButton_->setShortcut(QKeySequence(Qt::Key_F3));
    problemTexturesCheck_->setText(MainString(WindowText::ProblemTextures));
    problemTexturesCheck_->setToolTip(MainString(WindowText::ProblemTexturesTip));
    drillGroupLabel_->setText(MainString(WindowText::IslandsWithTexture));
    drillGroupCombo_->setPlaceholderText(MainString(WindowText::CountTextureUseFirst));
    drillIslandGrid_->setHorizontalHeaderLabels(
        {MainString(WindowText::IslandColumn), MainString(WindowText::TilesColumn)});
    drillIslandGrid_->setToolTip(MainString(WindowText::IslandListTip));
    ApplyBehaviourTexts();
    UpdateTextureHighlight();
}

void TForm1::ApplyHighlight(IslandViews::MapStyle& style) const {
    style.highlightGroups = highlightGroups_;
    style.highlightColour = highlightColour_.rgb();
    style.currentCell.reset();
    if (highlightIndex_ >= 0 && highlightIndex_ < static_cast<int>(highlightCells_.size())) {
        const IslandViews::TextureCell& cell = highlightCells_[static_cast<std::size_t>(highlightIndex_)];
        style.currentCell = IslandViews::CellPosition{cell.row, cell.column};
    }
}

void TForm1::RepaintVisibleMap() {
    MapCanvas* canvas = ui->MyCanvas;
    // The viewport's rectangle in canvas coordinates: scrolled by 500 and 300, an 800 by 600
    // viewport gives the 800 by 600 area at (500, 300). Cutting it to the canvas matters when the
    // map is smaller than the view.
    const QRect visible = QRect(canvas->mapFrom(ui->CanvasScroller->viewport(), QPoint(0, 0)),
                                ui->CanvasScroller->viewport()->size())
                              .intersected(canvas->rect());
    if (!visible.isEmpty()) {
        canvas->update(visible);
    }
}

// Rebuilds the whole highlight from the selected row and the switch, so it can be called after any
// change to either, or to the map.
void TForm1::UpdateTextureHighlight() {
    IslandViews::GroupSet groups;
    const QList<QTableWidgetItem*> picked = ui->InselTexGrid->selectedItems();
    if (!picked.isEmpty()) {
        bool ok = false;
        // The first column holds the group in hexadecimal, so "1F" is group 31. The + 1 turns the
        // table row into a grid row.
        const int group = StringGrid::Cell(ui->InselTexGrid, picked.first()->row() + 1, 0).toInt(&ok, 16);
        // A text that does not parse yields 0, so without the check of ok it would mark group 0.
        if (ok && group >= 0 && group < 256) {
            groups.set(static_cast<std::size_t>(group));
        }
    }
    if (problemTexturesCheck_->isChecked()) {
        // Added to the picked group, not put in its place.
        groups |= IslandViews::ProblemGroups();
    }
    highlightGroups_ = groups;
    // The old index belongs to the old cell list; -1 means that no cell has been stepped to yet.
    highlightIndex_ = -1;
    highlightCells_.clear();
    // With no map drawn the list stays empty, which also disables both step buttons below.
    if (IslandMap.drawn && IslandMap.island) {
        highlightCells_ = IslandViews::FindTextureCells(*IslandMap.island->IslandGrid,
                                                        IslandMap.geometry.islandWidth, groups);
    }
    const auto count = static_cast<qsizetype>(highlightCells_.size());
    highlightCountLabel_->setText(groups.none() || count == 0 ? MainString(WindowText::NoCellsHighlighted)
                                  : count == 1                ? MainString(WindowText::OneCellHighlighted)
                                               : MainString(WindowText::CellsHighlighted).arg(count));
    previousCellButton_->setEnabled(count > 0);
    nextCellButton_->setEnabled(count > 0);
    // The style must hold the new groups before the repaint.
    ApplyHighlight(IslandMap.style);
    RepaintVisibleMap();
}

void TForm1::ClearTextureHighlight() {
    {
        // Keeps the switch from starting an update of its own while the row is still selected. The
        // block ends with the inner braces, so the selection's signal is not held back.
        const QSignalBlocker quiet(problemTexturesCheck_);
        problemTexturesCheck_->setChecked(false);
    }
    ui->InselTexGrid->clearSelection();
    // Needed even after clearSelection, which signals nothing when no row was selected.
    UpdateTextureHighlight();
}

// Moves the current cell by step, 1 or -1, and wraps at both ends. With 5 cells, a step of -1 from
// index 0 gives -1 % 5 = -1, then 4; the added count is needed because the C++ remainder can be
// negative.
void TForm1::StepHighlightedCell(int step) {
    const auto count = static_cast<int>(highlightCells_.size());
    // An empty list would otherwise mean a division by zero in the remainder.
    if (count == 0 || !IslandMap.drawn) {
        return;
    }
    // Before the first step, Next goes to the first cell and Previous to the last.
    highlightIndex_ =
        highlightIndex_ < 0 ? (step > 0 ? 0 : count - 1) : ((highlightIndex_ + step) % count + count) % count;
    const IslandViews::TextureCell& cell = highlightCells_[static_cast<std::size_t>(highlightIndex_)];
    ApplyHighlight(IslandMap.style);
    // The cell's middle to the middle of the view, as far as the scroll bars go.
    const int t = IslandMap.geometry.cellSize();
    QScrollArea* scroller = ui->CanvasScroller;
    const QSize view = scroller->viewport()->size();
    // For row 20, a cell size of 16 and a view 400 wide this is 320 + 8 - 200 = 128. The scroll
    // bar limits values beyond its range, so cells near an edge are shown off centre.
    scroller->horizontalScrollBar()->setValue(cell.row * t + t / 2 - view.width() / 2);
    scroller->verticalScrollBar()->setValue(cell.column * t + t / 2 - view.height() / 2);
    // Comes after the scrolling so that the area is the new one, and is needed even if the view
    // did not move, since the previous cell's mark may still be in sight.
    RepaintVisibleMap();
    ui->MapStatusLabel->setText(MainString(WindowText::CellOfCells).arg(highlightIndex_ + 1).arg(count) +
                                QStringLiteral(" · ") + MapCellText(cell.row, cell.column));
}

void TForm1::HighlightColPanelClick() {
    const QColor colour = dialogs_.chooseColour(this, highlightColour_);
    // An invalid colour means that none was chosen, and the old one stays.
    if (!colour.isValid()) {
        return;
    }
    highlightColour_ = colour;
    ShowColour(highlightColourPanel_, colour);
    // Only the style changes here; the cell list and the current cell are kept, so stepping goes
    // on from the same place.
    ApplyHighlight(IslandMap.style);
    RepaintVisibleMap();
}
