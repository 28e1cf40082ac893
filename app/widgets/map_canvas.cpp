#include "map_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted on each paint event, so the scroll area may move the rest.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        if (painter_) {
            painter_(painter, rect);
        } else {
            painter.fillRect(rect, Qt::white);
        }
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->position().toPoint(), event->button());
    QWidget::mouseReleaseEvent(event);
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0) {
        emit zoomRequested(steps);
    }
    event->accept();
}
