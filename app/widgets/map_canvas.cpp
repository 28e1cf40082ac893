#include "map_canvas.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

// A widget where Space is typed as text keeps it, even with the mouse over the map.
bool TypesText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        return !rich->isReadOnly();
    }
    return false;
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted on each paint event, so the scroll area may move the rest.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    qApp->installEventFilter(this);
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

QAbstractScrollArea* MapCanvas::scrollArea() const {
    // Inside a scroll area the canvas sits on its viewport.
    QWidget* viewport = parentWidget();
    return viewport != nullptr ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
}

void MapCanvas::updateCursor() {
    if (panning_) {
        setCursor(Qt::ClosedHandCursor);
    } else if (spaceHeld_) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    const bool pan = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_);
    if (pan && !panning_) {
        panning_ = true;
        panMoved_ = false;
        panButton_ = event->button();
        panLast_ = event->globalPosition().toPoint();
        updateCursor();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        // Global positions: the canvas itself moves as the scroll bars do.
        const QPoint global = event->globalPosition().toPoint();
        const QPoint delta = global - panLast_;
        panLast_ = global;
        if (QAbstractScrollArea* area = scrollArea(); area != nullptr && !delta.isNull()) {
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - delta.x());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - delta.y());
            panMoved_ = true;
        }
    }
    // Read the position after the pan: the map has moved under the mouse.
    const QPoint position = mapFromGlobal(event->globalPosition().toPoint());
    hover_ = position;
    emit mouseMoved(position);
    QWidget::mouseMoveEvent(event);
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (panning_ && event->button() == panButton_) {
        panning_ = false;
        panButton_ = Qt::NoButton;
        updateCursor();
        if (panMoved_) {
            event->accept();
            return;
        }
    }
    emit mouseReleased(event->position().toPoint(), event->button());
    QWidget::mouseReleaseEvent(event);
}

void MapCanvas::leaveEvent(QEvent* event) {
    hover_.reset();
    emit mouseLeft();
    QWidget::leaveEvent(event);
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
        emit zoomRequested(steps, event->position().toPoint());
    }
    event->accept();
}

bool MapCanvas::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate && spaceHeld_) {
        // The release may go to another program.
        spaceHeld_ = false;
        updateCursor();
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) {
        return QWidget::eventFilter(watched, event);
    }
    // One key event passes the filter once for every object it is offered to; only the
    // first offer (to the focus widget or the window) counts.
    if (!watched->isWidgetType()) {
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress) {
        if (spaceHeld_) {
            return true; // auto-repeat while held
        }
        if (!hover_ || !isVisible() || TypesText(QApplication::focusWidget())) {
            return QWidget::eventFilter(watched, event);
        }
        spaceHeld_ = true;
        updateCursor();
        return true;
    }
    if (!spaceHeld_) {
        return QWidget::eventFilter(watched, event);
    }
    if (!key->isAutoRepeat()) {
        spaceHeld_ = false;
        updateCursor();
    }
    return true;
}
