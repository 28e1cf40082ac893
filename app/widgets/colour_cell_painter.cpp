#include "colour_cell_painter.h"

#include <QPainter>
#include <QPen>

namespace ColourCell {

void Paint(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.isEmpty()) {
        return;
    }
    if (colour.isValid()) {
        painter.fillRect(rect, colour);
        return;
    }
    painter.fillRect(rect, QColor(0xF4, 0xF4, 0xF4));
    painter.save();
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.restore();
}

} // namespace ColourCell
