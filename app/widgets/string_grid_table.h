#pragma once
// StringGridTable: a QTableWidget whose column widths can be given in the window
// description as one text ("33,150,55"), since a .ui file has no place for them.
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

signals:
    // The current row was moved by a key (arrows, Page Up/Down, Home, End): not by the
    // mouse, by the program, or by the table taking the keyboard focus.
    void currentRowChangedByKey(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumnWidths();

    QList<int> widths_;
};
