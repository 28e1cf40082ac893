#include "string_grid.h"

#include <QTableWidget>

namespace StringGrid {

int RowCount(const QTableWidget* grid) {
    return grid->rowCount() + 1;
}

void SetRowCount(QTableWidget* grid, int rows) {
    grid->setRowCount(rows > 1 ? rows - 1 : 0);
}

QString Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item =
        row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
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
        grid->setItem(row - 1, column, new QTableWidgetItem(text));
    }
}

int RowAt(const QTableWidget* grid, int viewportY) {
    const int row = grid->rowAt(viewportY);
    return row < 0 ? -1 : row + 1;
}

} // namespace StringGrid
