#pragma once
// StringGridTable: a QTableWidget whose column widths can be given in the window
// description as one text ("33,150,55"), since a .ui file has no place for them.
// A sortable table sorts by the column whose header is clicked: ascending, descending,
// then back to the order the program filled it in (its described order). Every row
// keeps its position in that order, so callers can always walk the rows as filled,
// whatever the sort. Ctrl+C copies the selected rows as tab-separated text; with every
// shown row selected, the header and all rows in the described order.
#include <QList>
#include <QString>
#include <QTableWidget>

class StringGridTable : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString columnWidths READ columnWidths WRITE setColumnWidths)

  public:
    explicit StringGridTable(QWidget* parent = nullptr);

    // Comma-separated widths in pixels, one per column from column 0. Entries that are
    // not positive numbers leave their column as it is. Columns added later get their
    // width too.
    QString columnWidths() const;
    void setColumnWidths(const QString& widths);

    // Header clicks sort the rows (off by default).
    void setSortable(bool sortable);
    // The text of the header's context menu entry that restores the described order, so
    // that order is one click away from any sort.
    void setDescribedOrderText(const QString& text) { describedOrderText_ = text; }
    bool sortable() const { return sortable_; }
    // Sorts by column (ascending or descending); a negative column restores the described order.
    void sortRows(int column, Qt::SortOrder order = Qt::AscendingOrder);
    int sortColumn() const { return sortColumn_; }
    // Puts the rows back in the described order, which their positions then are.
    void restoreDescribedOrder();
    // The table row (0 the first below the header) that was filled as row `described`, or -1.
    int tableRowOf(int described) const;
    // The position in the described order of table row `row`, or -1.
    int describedRowOf(int row) const;
    // The rows' texts as tab-separated lines: the header and every row in the described
    // order when wholeTable, else the selected rows as shown.
    QString copyText(bool wholeTable) const;
    // Puts the selected rows on the clipboard (the whole table when every shown row is selected).
    void copySelection() const;

  signals:
    // The current row was moved by a key (arrows, Page Up/Down, Home, End): not by the
    // mouse, by the program, or by the table taking the keyboard focus.
    void currentRowChangedByKey(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyColumnWidths();
    // Gives every row without a described position the one it has now.
    void numberNewRows() const;

    QList<int> widths_;
    bool sortable_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString describedOrderText_;
    QPoint pressedAt_;
    int pressedSection_ = -1;
};
