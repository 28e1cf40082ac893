/*
 * Sorts, numbers and copies the rows of a table while remembering the order its program filled
 * them in. Each row's place in that described order sits on its vertical header item and travels
 * with the row, so sortRows() can move whole rows about and still bring the first order back.
 * Header clicks reach sortRows() through eventFilter(), and describedRowOf() and tableRowOf()
 * translate between the two orders. Column widths are kept apart in widths_ and applied again
 * whenever columns are added.
 */
#include "string_grid_table.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Where a row's position in the described order is kept: on its vertical header item,
// which no caller writes.
constexpr int DescribedRole = Qt::UserRole + 41;

// Numbers compare as numbers ("9" before "10"); anything else as text, so equal-length
// hex IDs ("0A", "10") keep their order.
bool CellLess(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber) {
        return x < y;
    }
    // A number against an empty cell: the number comes first, so ascending order puts "7" before
    // "". Two empty cells, or an empty one against other text, go on to the text comparison.
    if (aNumber != bNumber && (a.isEmpty() || b.isEmpty())) {
        return a.isEmpty() < b.isEmpty();
    }
    return a.localeAwareCompare(b) < 0;
}

} // namespace

StringGridTable::StringGridTable(QWidget* parent) : QTableWidget(parent) {
    // Widths may be set before the table has its columns; they take effect as the columns arrive.
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { applyColumnWidths(); });
    // Mouse events of a header go to its viewport, so the filter has to sit there for
    // eventFilter() to see the clicks.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!sortable_ || describedOrderText_.isEmpty()) {
            return;
        }
        QMenu menu(this);
        QAction* listed = menu.addAction(describedOrderText_, this, [this] { sortRows(-1); });
        // Greyed out while the rows already stand in the described order.
        listed->setEnabled(sortColumn_ >= 0);
        menu.exec(horizontalHeader()->mapToGlobal(pos));
    });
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
        // A part that is no positive number is stored as 0, which keeps the later widths on their
        // columns: "80,x,40" becomes 80, 0, 40, and the second column is left as it is. An empty
        // part takes no place at all.
        widths_.append(ok && width > 0 ? width : 0);
    }
    applyColumnWidths();
}

void StringGridTable::setSortable(bool sortable) {
    sortable_ = sortable;
    // This only lets the header draw its arrow; the sorting itself is started by eventFilter().
    // Section -1 means that no column carries the arrow.
    horizontalHeader()->setSortIndicatorShown(sortable);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void StringGridTable::numberNewRows() const {
    // Rows the program added since the last sort take their place at the end of the
    // described order, in the order they stand.
    int next = 0;
    // The first pass finds the number after the highest one in use, the second hands out numbers
    // from there. With rows numbered 2, 0, 1 and one new row, the new row gets 3 wherever it
    // stands.
    for (int r = 0; r < rowCount(); ++r) {
        if (const QTableWidgetItem* head = verticalHeaderItem(r)) {
            if (head->data(DescribedRole).isValid()) {
                next = std::max(next, head->data(DescribedRole).toInt() + 1);
            }
        }
    }
    // Creating header items changes the table but not the order it reports, so the method can stay
    // const for its callers.
    auto* self = const_cast<StringGridTable*>(this);
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem* head = verticalHeaderItem(r);
        if (head == nullptr) {
            head = new QTableWidgetItem(QString::number(r + 1));
            self->setVerticalHeaderItem(r, head);
        }
        if (!head->data(DescribedRole).isValid()) {
            head->setData(DescribedRole, next++);
        }
    }
}

int StringGridTable::describedRowOf(int row) const {
    if (row < 0 || row >= rowCount()) {
        return -1;
    }
    const QTableWidgetItem* head = verticalHeaderItem(row);
    // Never sorted since it was filled: a row's place is its position.
    return head != nullptr && head->data(DescribedRole).isValid() ? head->data(DescribedRole).toInt() : row;
}

// Inverse of describedRowOf(): finds where a described row stands now, or -1 if no row has that
// number. It searches row by row, except in an unsorted table whose first row has no header item,
// where number and position are the same.
int StringGridTable::tableRowOf(int described) const {
    if (sortColumn_ < 0 && verticalHeaderItem(0) == nullptr) {
        return described >= 0 && described < rowCount() ? described : -1;
    }
    for (int r = 0; r < rowCount(); ++r) {
        if (describedRowOf(r) == described) {
            return r;
        }
    }
    return -1;
}

void StringGridTable::sortRows(int column, Qt::SortOrder order) {
    // Must come first: it gives every row a header item and a number, on which the tie-break and
    // the moving of the heads below rely.
    numberNewRows();
    const int rows = rowCount();
    const int columns = columnCount();
    std::vector<int> order_(static_cast<std::size_t>(rows));
    // order_[r] will name the old row that moves to row r. Cells "9", "10", "2" sorted ascending
    // give 2, 0, 1.
    std::iota(order_.begin(), order_.end(), 0);
    const auto text = [this](int r, int c) {
        const QTableWidgetItem* cell = item(r, c);
        return cell != nullptr ? cell->text() : QString();
    };
    // Any column outside the table, -1 by custom, means the described order.
    if (column < 0 || column >= columns) {
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int a, int b) { return describedRowOf(a) < describedRowOf(b); });
        column = -1;
    } else {
        // Equal cells keep the described order, so every sort gives one answer.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const QString x = text(a, column);
            const QString y = text(b, column);
            // Both directions are tested so that equal cells fall through to the described order,
            // which runs upwards even in a descending sort.
            if (CellLess(x, y)) {
                return order == Qt::AscendingOrder;
            }
            if (CellLess(y, x)) {
                return order == Qt::DescendingOrder;
            }
            return describedRowOf(a) < describedRowOf(b);
        });
    }
    const QTableWidgetItem* current = currentItem();
    const int currentCol = currentColumn();
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<std::size_t>(rows));
    std::vector<QTableWidgetItem*> heads(static_cast<std::size_t>(rows));
    // Moving the items would otherwise emit the table's change signals for every cell. The former
    // state is put back afterwards, so a caller's own block outlasts the sort.
    const bool blocked = blockSignals(true);
    // Everything is taken out before anything is put back, because setItem() deletes the item it
    // replaces. Between the two loops the table owns none of these items; the pointers in taken
    // and heads are the only hold on them.
    for (int r = 0; r < rows; ++r) {
        heads[static_cast<std::size_t>(r)] = takeVerticalHeaderItem(r);
        for (int c = 0; c < columns; ++c) {
            taken[static_cast<std::size_t>(r)].push_back(takeItem(r, c));
        }
    }
    for (int r = 0; r < rows; ++r) {
        const auto from = static_cast<std::size_t>(order_[static_cast<std::size_t>(r)]);
        setVerticalHeaderItem(r, heads[from]);
        // The visible number follows the position, while the described number stays with the row.
        heads[from]->setText(QString::number(r + 1));
        for (int c = 0; c < columns; ++c) {
            if (taken[from][static_cast<std::size_t>(c)] != nullptr) {
                setItem(r, c, taken[from][static_cast<std::size_t>(c)]);
            }
        }
    }
    blockSignals(blocked);
    sortColumn_ = column;
    sortOrder_ = order;
    horizontalHeader()->setSortIndicator(column, order);
    // The item itself was moved, not copied, so its row() now gives the new place and the same
    // record stays current.
    if (current != nullptr) {
        setCurrentCell(current->row(), std::max(0, currentCol));
        scrollToItem(current);
    }
    viewport()->update();
}

void StringGridTable::restoreDescribedOrder() {
    if (sortColumn_ >= 0) {
        sortRows(-1);
    }
    // Once the rows are back in order they are renumbered from 0, so that described numbers and
    // positions agree again.
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* head = verticalHeaderItem(r)) {
            head->setData(DescribedRole, r);
        }
    }
}

// Builds tab-separated lines, each ended by a line break. The whole table comes with its header
// line and in the described order, whatever the sort; a selection comes without a header, in the
// order shown, and with all cells of each row it touches.
QString StringGridTable::copyText(bool wholeTable) const {
    const auto line = [this](int r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* cell = item(r, c);
            cells.append(cell != nullptr ? cell->text() : QString());
        }
        return cells.join(QLatin1Char('\t'));
    };
    QStringList lines;
    if (wholeTable) {
        QStringList header;
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* head = horizontalHeaderItem(c);
            header.append(head != nullptr ? head->text() : QString());
        }
        lines.append(header.join(QLatin1Char('\t')));
        std::vector<int> rows(static_cast<std::size_t>(rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        std::stable_sort(rows.begin(), rows.end(),
                         [this](int a, int b) { return describedRowOf(a) < describedRowOf(b); });
        for (const int r : rows) {
            lines.append(line(r));
        }
    } else {
        std::vector<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            rows.push_back(index.row());
        }
        // selectedRows() names only fully selected rows; a range of cells counts its rows.
        for (const QTableWidgetItem* cell : selectedItems()) {
            rows.push_back(cell->row());
        }
        // A row was added once for each selected cell, so 3, 1, 1 has to become 1, 3.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (const int r : rows) {
            lines.append(line(r));
        }
    }
    return lines.join(QLatin1Char('\n')) + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}

void StringGridTable::copySelection() const {
    // Starts false for an empty table, so that no lone header line is copied.
    bool everyShownRow = rowCount() > 0;
    const QItemSelectionModel* selection = selectionModel();
    for (int r = 0; r < rowCount() && everyShownRow; ++r) {
        if (isRowHidden(r)) {
            continue;
        }
        bool any = false;
        // One selected cell is enough for its row to count.
        for (int c = 0; c < columnCount() && !any; ++c) {
            any = selection->isSelected(model()->index(r, c));
        }
        everyShownRow = any;
    }
    QApplication::clipboard()->setText(copyText(everyShownRow));
}

void StringGridTable::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, whose own copy takes just the current cell.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    // Comparing the row before and after catches whichever key moved it; a move within the row
    // emits nothing.
    if (currentRow() != before && currentRow() >= 0) {
        emit currentRowChangedByKey(currentRow());
    }
}

bool StringGridTable::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (sortable_ && watched == horizontalHeader()->viewport() &&
        (press || event->type() == QEvent::MouseButtonRelease)) {
        // Only a press or a release is a mouse event here.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (press && mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            pressedSection_ = horizontalHeader()->logicalIndexAt(pressedAt_);
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            const int section = horizontalHeader()->logicalIndexAt(at);
            // A drag (a column being widened) sorts nothing.
            if (section >= 0 && section == pressedSection_ &&
                (at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
                // Ascending, descending, then the described order again.
                if (sortColumn_ != section) {
                    sortRows(section, Qt::AscendingOrder);
                } else if (sortOrder_ == Qt::AscendingOrder) {
                    sortRows(section, Qt::DescendingOrder);
                } else {
                    sortRows(-1);
                }
            }
            pressedSection_ = -1;
        }
    }
    // The header still gets the event, so columns can be widened as usual.
    return QTableWidget::eventFilter(watched, event);
}

void StringGridTable::applyColumnWidths() {
    const int columns = std::min(columnCount(), static_cast<int>(widths_.size()));
    for (int column = 0; column < columns; ++column) {
        if (widths_[column] > 0) {
            // The header would widen a narrow column to its minimum section size.
            if (horizontalHeader()->minimumSectionSize() > widths_[column]) {
                // The minimum holds for the whole header, so one narrow column lowers it for all
                // of them.
                horizontalHeader()->setMinimumSectionSize(widths_[column]);
            }
            setColumnWidth(column, widths_[column]);
        }
    }
}
