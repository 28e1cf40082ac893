#include "picture_panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

PicturePanel::PicturePanel(QWidget* parent) : QLabel(parent) {
    // The panel takes the room its layout gives; the picture stays at most its preferred size.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PicturePanel::setPreferredSize(QSize size) {
    preferred_ = size.expandedTo({1, 1});
    updateGeometry();
    update();
}

QSize PicturePanel::sizeHint() const { return preferred_; }

QSize PicturePanel::minimumSizeHint() const {
    const int side = std::max(32, std::min(preferred_.width(), preferred_.height()) / 4);
    return preferred_.scaled(side, side, Qt::KeepAspectRatio).boundedTo(preferred_);
}

QRect PicturePanel::pictureRect() const {
    const QSize natural = pixmap().isNull() ? preferred_ : pixmap().deviceIndependentSize().toSize();
    const QRect room = contentsRect();
    QSize shown = natural.scaled(room.size(), Qt::KeepAspectRatio);
    // Never drawn larger than the preferred size: a wide panel leaves room beside it.
    shown = shown.boundedTo(natural.scaled(preferred_, Qt::KeepAspectRatio));
    // Placed in the room by the label's alignment, so the four quarters meet in the middle.
    return QStyle::alignedRect(layoutDirection(), alignment(), shown, room);
}

QPoint PicturePanel::preferredPoint(QPoint position) const {
    const QRect shown = pictureRect();
    if (shown.isEmpty()) {
        return position;
    }
    const QPoint inside = position - shown.topLeft();
    return {inside.x() * preferred_.width() / shown.width(), inside.y() * preferred_.height() / shown.height()};
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A light grey square where the picture goes, so an empty panel shows its place; around
    // it the page shows through.
    painter.fillRect(pictureRect(), QColor(0xD8, 0xD8, 0xD8));
    if (!pixmap().isNull()) {
        // Nearest-neighbour scaling keeps the texture's pixels sharp when shown smaller.
        painter.drawPixmap(pictureRect(), pixmap());
    }
}
