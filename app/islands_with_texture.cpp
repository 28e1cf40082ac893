// The islands that hold a texture, from the last texture-use run: a group chooser beside
// the result grid and an entry of the grid's context menu list them with their tile
// counts, most first; a double-click opens one with that texture highlighted on its map.
#include "string_grid.h"
#include "text_lines.h"
#include "tform1.h"
#include "ui_tform1.h"
#include "window_texts.h"

#include "texarchive/texture_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <numeric>

namespace {

// The group named in column 0 of a grid row ("0A"), or -1.
int GroupOfRow(const QTableWidget* grid, int row) {
    bool ok = false;
    const int group = StringGrid::Cell(grid, row, 0).toInt(&ok, 16);
    return ok && group >= 0 && group < 256 ? group : -1;
}

} // namespace

void TForm1::connectIslandsWithTexture() {
    auto* chooserRow = new QHBoxLayout();
    chooserRow->setSpacing(4);
    drillGroupLabel_ = new QLabel();
    drillGroupLabel_->setObjectName(QStringLiteral("DrillGroupLabel"));
    drillGroupCombo_ = new QComboBox();
    drillGroupCombo_->setObjectName(QStringLiteral("DrillGroupCombo"));
    // Its hint can be a whole sentence: the combo takes the room the column has instead of
    // widening the page for it (the popup still shows whole lines).
    drillGroupCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    drillGroupCombo_->setMinimumContentsLength(16);
    chooserRow->addWidget(drillGroupLabel_);
    chooserRow->addWidget(drillGroupCombo_, 1);
    drillIslandGrid_ = new QTableWidget(0, 2);
    drillIslandGrid_->setObjectName(QStringLiteral("DrillIslandGrid"));
    drillIslandGrid_->verticalHeader()->setVisible(false);
    drillIslandGrid_->verticalHeader()->setDefaultSectionSize(18);
    drillIslandGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    drillIslandGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    drillIslandGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    drillIslandGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    drillIslandGrid_->setMinimumHeight(80);
    // Long paths lose their middle, so the island's file name stays readable.
    drillIslandGrid_->setTextElideMode(Qt::ElideMiddle);
    // Below the result grid, in the same column.
    QBoxLayout* column = ui->boxLayout34;
    column->addLayout(chooserRow);
    column->addWidget(drillIslandGrid_, 2);

    connect(drillGroupCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        guarded([this, index] {
            if (index >= 0) {
                ShowIslandsWithGroup(drillGroupCombo_->itemData(index).toInt());
            }
        });
    });
    connect(drillIslandGrid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { guarded([this, row] { DrillIslandDblClick(row); }); });
    ui->BRResultGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->BRResultGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int group = GroupOfRow(ui->BRResultGrid, StringGrid::RowAt(ui->BRResultGrid, pos.y()));
        const int index = drillGroupCombo_->findData(group);
        if (group < 0 || index < 0) {
            return;
        }
        QMenu menu(this);
        menu.addAction(MainString(WindowText::IslandsWithThisTexture), this, [this, index] {
            guarded([this, index] {
                if (drillGroupCombo_->currentIndex() == index) {
                    ShowIslandsWithGroup(drillGroupCombo_->itemData(index).toInt());
                } else {
                    drillGroupCombo_->setCurrentIndex(index);
                }
            });
        });
        menu.exec(ui->BRResultGrid->viewport()->mapToGlobal(pos));
    });
}

void TForm1::KeepIslandTextureUse(const QStringList& islands, const IslandViews::TextureUseResult& result) {
    runIslands_ = islands.mid(0, static_cast<qsizetype>(result.islandRows.size()));
    runIslandRows_ = result.islandRows;
    const QSignalBlocker quiet(drillGroupCombo_);
    drillGroupCombo_->clear();
    for (const IslandViews::TextureUseRow& row : IslandViews::TextureUseRows(result.counts)) {
        drillGroupCombo_->addItem(QString::fromStdString(TexArchive::TextureIdText(row.group)),
                                  int{row.group});
    }
    drillGroupCombo_->setCurrentIndex(-1);
    // After a count the chooser asks for a texture, not for a count.
    drillGroupCombo_->setPlaceholderText(drillGroupCombo_->count() > 0
                                             ? MainString(TextLine::ChooseTexture)
                                             : MainString(WindowText::CountTextureUseFirst));
    drillIslandGrid_->setRowCount(0);
}

void TForm1::ShowIslandsWithGroup(int group) {
    struct Holder {
        qsizetype island;
        uint32_t tiles;
    };
    std::vector<Holder> holders;
    for (std::size_t i = 0; i < runIslandRows_.size(); ++i) {
        for (const IslandViews::TextureUseRow& row : runIslandRows_[i]) {
            if (row.group == group) {
                holders.push_back({static_cast<qsizetype>(i), row.counts[0]});
            }
        }
    }
    // Most tiles first; islands with as many keep the order of the list.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const Holder& a, const Holder& b) { return a.tiles > b.tiles; });
    drillIslandGrid_->setRowCount(static_cast<int>(holders.size()));
    for (std::size_t r = 0; r < holders.size(); ++r) {
        auto* name = new QTableWidgetItem(runIslands_.value(holders[r].island));
        name->setData(Qt::UserRole, QVariant::fromValue(holders[r].island));
        name->setData(Qt::UserRole + 1, group);
        name->setToolTip(name->text());
        auto* tiles = new QTableWidgetItem(QString::number(holders[r].tiles));
        tiles->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        drillIslandGrid_->setItem(static_cast<int>(r), 0, name);
        drillIslandGrid_->setItem(static_cast<int>(r), 1, tiles);
    }
}

void TForm1::DrillIslandDblClick(int row) {
    const QTableWidgetItem* item = drillIslandGrid_->item(row, 0);
    if (item == nullptr) {
        return;
    }
    const QString fileName = runIslands_.value(item->data(Qt::UserRole).value<qsizetype>());
    const int group = item->data(Qt::UserRole + 1).toInt();
    if (fileName.isEmpty()) {
        return;
    }
    if (!ArchiveReadForIslands()) {
        return;
    }
    CheckIsland(fileName);
    ui->PageControl1->setCurrentWidget(ui->IslandCheckSheet);
    QTableWidget* list = ui->InselTexGrid;
    for (int r = 1; r < StringGrid::RowCount(list); ++r) {
        if (GroupOfRow(list, r) == group) {
            list->setCurrentCell(r - 1, 0);
            list->scrollToItem(list->item(r - 1, 0));
            break;
        }
    }
}
