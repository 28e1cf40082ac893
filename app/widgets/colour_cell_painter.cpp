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
    painter.fillRect(rect, QColor(0xE4, 0xE4, 0xE4));
    // Tiny cells stay plain; a diagonal in each would look like hatching.
    if (rect.width() < 10 || rect.height() < 10) {
        return;
    }
    painter.save();
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0));
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.restore();
}

} // namespace ColourCell
