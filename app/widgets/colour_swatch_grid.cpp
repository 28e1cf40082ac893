#include "colour_swatch_grid.h"

#include "colour_cell_painter.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>

#include <algorithm>

namespace {

// A palette fills 16 columns when the widget has its natural size.
constexpr int NaturalColumns = 16;

} // namespace

ColourSwatchGrid::ColourSwatchGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The natural size is the largest; a grid with less room draws smaller cells.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

void ColourSwatchGrid::setCellSize(int size) {
    size = std::max(size, 1);
    if (size == cellSize_) {
        return;
    }
    cellSize_ = size;
    // The size hint depends on the cell size and the size policy is fixed, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

void ColourSwatchGrid::setColours(const QList<QColor>& colours) {
    colours_ = colours.mid(0, CellCount);
    selectedCell_ = -1;
    // The hint belongs to the cell under the mouse, whose colour may have changed.
    const int hovered = hoverCell_;
    // Clearing the hovered cell first gets past the early return in setHoverCell, so the tip is
    // rebuilt from the new colours.
    hoverCell_ = -1;
    setHoverCell(hovered);
    update();
}

void ColourSwatchGrid::clearColours() { setColours({}); }

QColor ColourSwatchGrid::colourAt(int cell) const {
    if (cell < 0 || cell >= colours_.size()) {
        return {};
    }
    return colours_.at(cell);
}

int ColourSwatchGrid::columnsFor(int cell) const {
    // Smaller cells never add columns beyond what the natural cells give (at least the
    // palette's 16), so a shrunk palette keeps its shape.
    const int most = std::max(NaturalColumns, width() / cellSize_);
    return std::clamp(width() / cell, 1, std::min(most, CellCount));
}

int ColourSwatchGrid::shownCellSize() const {
    // The largest cell up to cellSize whose rows all fit the height; 1 when none does.
    for (int cell = cellSize_; cell > 1; --cell) {
        const int columns = columnsFor(cell);
        const int rows = (CellCount + columns - 1) / columns;
        if (rows * cell <= height()) {
            return cell;
        }
    }
    return 1;
}

int ColourSwatchGrid::columnCount() const { return columnsFor(shownCellSize()); }

int ColourSwatchGrid::cellAt(QPoint position) const {
    if (!rect().contains(position)) {
        return -1;
    }
    const int size = shownCellSize();
    const int column = position.x() / size;
    const int columns = columnCount();
    if (column >= columns) {
        return -1;
    }
    const int cell = (position.y() / size) * columns + column;
    return cell < CellCount ? cell : -1;
}

QRect ColourSwatchGrid::cellRect(int cell) const {
    if (cell < 0 || cell >= CellCount) {
        return {};
    }
    const int size = shownCellSize();
    const int columns = columnCount();
    return {(cell % columns) * size, (cell / columns) * size, size, size};
}

QString ColourSwatchGrid::hintText(const QColor& colour) const {
    if (!colour.isValid()) {
        return {};
    }
    const QString hex = QStringLiteral("%1%2%3")
                            .arg(colour.red(), 2, 16, QLatin1Char('0'))
                            .arg(colour.green(), 2, 16, QLatin1Char('0'))
                            .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                            .toUpper();
    QString text = QString::fromLatin1(HintFormat);
    // %hex first, so its letters are never mistaken for the shorter placeholders.
    text.replace(QStringLiteral("%hex"), hex);
    text.replace(QStringLiteral("%r"), QString::number(colour.red()));
    text.replace(QStringLiteral("%g"), QString::number(colour.green()));
    text.replace(QStringLiteral("%b"), QString::number(colour.blue()));
    return text;
}

QSize ColourSwatchGrid::sizeHint() const {
    const int side = NaturalColumns * cellSize_;
    return {side, side};
}

QSize ColourSwatchGrid::minimumSizeHint() const {
    // Cells of a quarter of their natural size, at least 2 px, still tell colours apart.
    const int side = NaturalColumns * std::min(cellSize_, std::max(2, cellSize_ / 4));
    return {side, side};
}

void ColourSwatchGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Large cells get a one-pixel gap so that neighbouring shades stay apart.
    const int gap = shownCellSize() >= 12 ? 1 : 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        const QRect area = cellRect(cell);
        if (!area.intersects(event->rect())) {
            continue;
        }
        ColourCell::Paint(painter, area.adjusted(0, 0, -gap, -gap), colourAt(cell));
    }
    if (selectedCell_ >= 0) {
        const QRect area = cellRect(selectedCell_).adjusted(0, 0, -1 - gap, -1 - gap);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(area);
        if (area.width() > 4) {
            painter.setPen(QPen(Qt::white, 0));
            painter.drawRect(area.adjusted(1, 1, -1, -1));
        }
    }
}

void ColourSwatchGrid::setHoverCell(int cell) {
    if (cell == hoverCell_) {
        return;
    }
    hoverCell_ = cell;
    // The tool tip shows the "\r" of the hint as a line break.
    QString tip = hintText(colourUnderMouse());
    tip.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setToolTip(tip);
    // setToolTip does not change a tip already on screen, so that one is replaced or hidden here.
    if (QToolTip::isVisible()) {
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(QCursor::pos(), tip, this);
        }
    }
}

void ColourSwatchGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    setHoverCell(cellAt(position));
    emit mouseMoved(position);
    QWidget::mouseMoveEvent(event);
}

void ColourSwatchGrid::mousePressEvent(QMouseEvent* event) {
    pressedInside_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void ColourSwatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(position);
    pressedInside_ = false;
    if (!click) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int cell = cellAt(position);
    // A miss gives cell -1, whose colour is invalid, so it keeps the old selection. clicked still
    // follows, after any selection change, so its receivers see the new cell.
    if (colourAt(cell).isValid() && cell != selectedCell_) {
        selectedCell_ = cell;
        update();
        emit selectedColourChanged(colourAt(cell));
    }
    emit clicked();
}

void ColourSwatchGrid::leaveEvent(QEvent* event) {
    setHoverCell(-1);
    QWidget::leaveEvent(event);
}
