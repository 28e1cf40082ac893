/*
 * Keeps one colour and repaints only when it changes: the shared cell painter fills the inside,
 * then a thin frame is drawn around it.
 */
#include "colour_preview.h"

#include "colour_cell_painter.h"

#include <QPainter>
#include <QPen>

ColourPreview::ColourPreview(QWidget* parent) : QWidget(parent) {}

void ColourPreview::setColour(const QColor& colour) {
    // Invalid colours differ in their internal bits; all of them mean "no colour".
    const QColor next = colour.isValid() ? colour : QColor();
    if (next == colour_) {
        return;
    }
    colour_ = next;
    update();
}

void ColourPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // drawRect's outline reaches one pixel beyond the rectangle's size, so the box is shrunk to
    // stay visible.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    ColourCell::Paint(painter, box.adjusted(1, 1, 0, 0), colour_);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0));
    painter.drawRect(box);
}
