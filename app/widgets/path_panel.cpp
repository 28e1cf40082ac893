/*
 * Replaces QLabel's text drawing with one elided line from shownText(), and takes both size hints
 * from font metrics alone.
 */
#include "path_panel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

PathPanel::PathPanel(QWidget* parent) : QLabel(parent) {}

QString PathPanel::shownText() const {
    // Only the first line of a path with a line break in it; the tool tip has it all.
    const QString line = text().section(QLatin1Char('\n'), 0, 0);
    // Must match the width paintEvent() draws into: a contents width of 200 with a margin of 4
    // leaves 192 pixels.
    return fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

QSize PathPanel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins frame = contentsMargins();
    return {metrics.averageCharWidth() * 30 + frame.left() + frame.right() + 2 * margin(),
            metrics.height() + frame.top() + frame.bottom() + 2 * margin()};
}

QSize PathPanel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    // The width may shrink to about four average characters, while the height stays that of
    // sizeHint().
    return {fontMetrics().averageCharWidth() * 4, hint.height()};
}

bool PathPanel::event(QEvent* event) {
    // A tool tip set on the widget takes precedence and is left to QLabel; otherwise text() is
    // read at the time of the request, so the tip follows every change.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (text().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text(), this);
        }
        return true;
    }
    return QLabel::event(event);
}

void PathPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shownText(),
                          foregroundRole());
}
