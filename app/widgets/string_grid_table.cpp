/*
 * Keeps the requested column widths in widths_, apart from the columns themselves, and applies
 * them both when they are set and whenever columns are inserted, so either may come first.
 */
#include "string_grid_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStringList>

#include <algorithm>

StringGridTable::StringGridTable(QWidget* parent) : QTableWidget(parent) {
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { applyColumnWidths(); });
}

QString StringGridTable::columnWidths() const {
    QStringList parts;
    for (int width : widths_) {
        parts.append(QString::number(width));
    }
    return parts.join(QLatin1Char(','));
}

void StringGridTable::setColumnWidths(const QString& widths) {
    widths_.clear();
    for (const QString& part : widths.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = part.trimmed().toInt(&ok);
        // A zero holds the place of an unusable entry: "33,x,55" is stored as 33, 0, 55, so 55
        // still reaches column 2.
        widths_.append(ok && width > 0 ? width : 0);
    }
    applyColumnWidths();
}

void StringGridTable::keyPressEvent(QKeyEvent* event) {
    // The base class moves the current row while handling the key, so comparing before and after
    // detects the move.
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) {
        emit currentRowChangedByKey(currentRow());
    }
}

void StringGridTable::applyColumnWidths() {
    // Widths beyond the last column wait in widths_ for later insertions.
    const int columns = std::min(columnCount(), static_cast<int>(widths_.size()));
    for (int column = 0; column < columns; ++column) {
        if (widths_[column] > 0) {
            // The header would widen a narrow column to its minimum section size.
            if (horizontalHeader()->minimumSectionSize() > widths_[column]) {
                horizontalHeader()->setMinimumSectionSize(widths_[column]);
            }
            setColumnWidth(column, widths_[column]);
        }
    }
}
