#pragma once
// ColourSwatchGrid: 256 colour cells of one palette, drawn row by row in palette order
// with as many columns as fit the widget's width. cellSize is the natural (largest) cell;
// a grid given less room than all rows need draws smaller cells, so it shrinks to its room. It reports the colour under the
// mouse, keeps one selected cell, and shows a hint with the colour's values.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class ColourSwatchGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int cellSize READ cellSize WRITE setCellSize)

public:
    static constexpr int CellCount = 256;
    // The hint shown over a coloured cell; %r, %g, %b are decimal, %hex is RRGGBB.
    static constexpr const char* HintFormat = "RGB(%r, %g, %b)\rHex: #%hex";

    explicit ColourSwatchGrid(QWidget* parent = nullptr);

    int cellSize() const { return cellSize_; }
    // Sizes below 1 are taken as 1.
    void setCellSize(int size);

    // Takes up to 256 colours; cells beyond the list, and invalid colours, are empty.
    // The selection is dropped, without a signal, since it named a cell of the old colours.
    void setColours(const QList<QColor>& colours);
    QList<QColor> colours() const { return colours_; }
    void clearColours();

    // The colour of a cell, invalid for an empty cell or an index outside 0..255.
    QColor colourAt(int cell) const;
    // The colour of the cell under the mouse, invalid when the mouse is over no coloured cell.
    QColor colourUnderMouse() const { return colourAt(hoverCell_); }
    // The colour of the selected cell, invalid when none is selected.
    QColor selectedColour() const { return colourAt(selectedCell_); }
    int selectedCell() const { return selectedCell_; }

    // The edge of a cell as drawn at the current size (at most cellSize).
    int shownCellSize() const;
    int columnCount() const;
    // The cell under a position in widget coordinates, -1 when there is none.
    int cellAt(QPoint position) const;
    // Where a cell lies in widget coordinates; empty for an index outside 0..255.
    QRect cellRect(int cell) const;

    // The hint for a colour, with "\r" between the two parts; empty for an invalid colour.
    QString hintText(const QColor& colour) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void selectedColourChanged(const QColor& colour);
    void mouseMoved(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHoverCell(int cell);
    int columnsFor(int cell) const;

    QList<QColor> colours_;
    int cellSize_ = 18;
    int hoverCell_ = -1;
    int selectedCell_ = -1;
    bool pressedInside_ = false;
};
