/*
 * Maps grid rows, where the header is row 0, to the table rows of a QTableWidget, and fills, reads
 * and sizes such tables. A refill sets the row count first, which restores the filled order, then
 * writes cells by position and fits the columns last. No state is held here: the sort order
 * belongs to StringGridTable, and a plain QTableWidget counts as standing in its filled order.
 */
#include "string_grid.h"

#include "app/widgets/string_grid_table.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace StringGrid {

int RowCount(const QTableWidget* grid) {
    return grid->rowCount() + 1;
}

void SetRowCount(QTableWidget* grid, int rows) {
    // Runs before the resize, because setRowCount drops rows from the bottom as they stand at that
    // moment.
    if (auto* table = qobject_cast<StringGridTable*>(grid)) {
        table->restoreDescribedOrder();
    }
    // The header takes one of the requested rows: 5 gives 4 table rows, while 1, 0 or a negative
    // count gives none.
    grid->setRowCount(rows > 1 ? rows - 1 : 0);
}

// Inverts the table's mapping: each row writes its own number at its described place. If rows 0,
// 1, 2 were filled as 2, 0, 1, the list becomes 2, 3, 1.
QList<int> DescribedRows(const QTableWidget* grid) {
    QList<int> rows(grid->rowCount());
    const auto* table = qobject_cast<const StringGridTable*>(grid);
    for (int r = 0; r < grid->rowCount(); ++r) {
        const int described = table != nullptr ? table->describedRowOf(r) : r;
        // A described place outside the list falls back to the row's own place, so the index stays
        // in bounds.
        rows[described >= 0 && described < rows.size() ? described : r] = r + 1;
    }
    return rows;
}

int RowOfDescribed(const QTableWidget* grid, int described) {
    const auto* table = qobject_cast<const StringGridTable*>(grid);
    if (table == nullptr) {
        return described >= 1 && described <= grid->rowCount() ? described : -1;
    }
    const int row = table->tableRowOf(described - 1);
    // The failure value is tested before the shift, since -1 + 1 would name the header row.
    return row < 0 ? -1 : row + 1;
}

int DescribedOfRow(const QTableWidget* grid, int row) {
    const auto* table = qobject_cast<const StringGridTable*>(grid);
    if (table == nullptr) {
        return row >= 1 && row <= grid->rowCount() ? row : -1;
    }
    const int described = table->describedRowOf(row - 1);
    return described < 0 ? -1 : described + 1;
}

namespace {

// Searches depth first. indexOf sees only a layout's direct items, so nested layouts need the
// recursion; an item that holds a widget or a spacer has a null layout(), which the first test
// ends.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    if (layout == nullptr) {
        return nullptr;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box != nullptr && box->indexOf(widget) >= 0) {
        return box;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void InsertBeside(QWidget* anchor, QWidget* added, bool after) {
    QWidget* parent = anchor->parentWidget();
    QBoxLayout* box = parent != nullptr ? LayoutHolding(parent->layout(), anchor) : nullptr;
    if (box == nullptr) {
        // No box layout to join: the widget is laid out as the anchor's sibling.
        added->setParent(parent);
        return;
    }
    // Inserting at the anchor's own index pushes the anchor back: with the anchor at 2, before
    // inserts at 2 and after at 3.
    box->insertWidget(box->indexOf(anchor) + (after ? 1 : 0), added);
}

QString Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item =
        row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
    // A cell that was never written has no item and reads as empty text.
    return item != nullptr ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    if (row == 0) {
        if (QTableWidgetItem* header = grid->horizontalHeaderItem(column)) {
            header->setText(text);
        } else {
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        }
        return;
    }
    if (QTableWidgetItem* item = grid->item(row - 1, column)) {
        item->setText(text);
    } else {
        // The table takes ownership of the new item, so nothing here deletes it.
        grid->setItem(row - 1, column, new QTableWidgetItem(text));
    }
}

int RowAt(const QTableWidget* grid, int viewportY) {
    const int row = grid->rowAt(viewportY);
    return row < 0 ? -1 : row + 1;
}

} // namespace StringGrid

void StringGrid::FitColumns(QTableWidget* grid) {
    QHeaderView* header = grid->horizontalHeader();
    // A table of thousands of rows is measured on its first rows: enough for columns whose
    // texts have one form, and quick.
    header->setResizeContentsPrecision(300);
    const int columns = grid->columnCount();
    // resizeColumnsToContents can also narrow a column, so the old widths are kept as lower
    // limits.
    std::vector<int> before(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        before[static_cast<std::size_t>(c)] = grid->columnWidth(c);
    }
    grid->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c) {
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), before[static_cast<std::size_t>(c)]));
    }
    // The widest column gives back what the grid lacks, down to a readable width.
    const int room = grid->viewport()->width();
    int total = 0;
    int widest = 0;
    for (int c = 0; c < columns; ++c) {
        total += grid->columnWidth(c);
        // The strict comparison picks the leftmost of equally wide columns.
        if (grid->columnWidth(c) > grid->columnWidth(widest)) {
            widest = c;
        }
    }
    // Only a grid on the screen knows its room; a grid that scrolls sideways keeps its
    // texts whole.
    if (grid->isVisible() && total > room && columns > 0 &&
        grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        // With a total of 500, room for 420 and a widest column of 200, the cut is 120. A widest
        // column of 100 would come to 20 and stops at 60, so part of the excess remains.
        const int cut = std::max(60, grid->columnWidth(widest) - (total - room));
        // A column already at 60 or narrower is left alone; the lower limit must not widen it.
        if (cut < grid->columnWidth(widest)) {
            grid->setColumnWidth(widest, cut);
            const QFontMetrics metrics(grid->font());
            for (int r = 0; r < grid->rowCount(); ++r) {
                QTableWidgetItem* item = grid->item(r, widest);
                // A tool tip that is already set is kept.
                if (item != nullptr && item->toolTip().isEmpty() &&
                    metrics.horizontalAdvance(item->text()) + 8 > cut) {
                    item->setToolTip(item->text());
                }
            }
        }
    }
}
