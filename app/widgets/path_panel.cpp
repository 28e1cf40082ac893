/*
 * Fits a path to the panel anew on each paint, while text() keeps the whole string. shownText()
 * does the fitting and paintEvent() draws its answer, so both have to measure the same room. The
 * size hints come from the font, the margins and the line count alone.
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
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width() - 2 * margin();
    if (lines_ < 2 || metrics.horizontalAdvance(line) <= room) {
        return metrics.elidedText(line, Qt::ElideMiddle, room);
    }
    // The longest start that ends in a separator and fits; the rest, elided if it must be,
    // in the second line.
    qsizetype split = -1;
    // Each pass tries one separator further and keeps the last that fits: if "/data/maps/" fits
    // and "/data/maps/island/" does not, split ends at 11.
    for (qsizetype at = line.indexOf(QLatin1Char('/')); at >= 0; at = line.indexOf(QLatin1Char('/'), at + 1)) {
        if (metrics.horizontalAdvance(line.left(at + 1)) > room) {
            break;
        }
        split = at + 1;
    }
    if (split <= 0) {
        return metrics.elidedText(line, Qt::ElideMiddle, room);
    }
    return line.left(split) + QLatin1Char('\n') + metrics.elidedText(line.mid(split), Qt::ElideMiddle, room);
}

void PathPanel::setLines(int lines) {
    // Clamped to 1 or 2, so 0 gives 1 and 5 gives 2. sizeHint() multiplies by it, hence the new
    // layout request.
    lines_ = lines < 2 ? 1 : 2;
    updateGeometry();
    update();
}

QSize PathPanel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins frame = contentsMargins();
    return {metrics.averageCharWidth() * 30 + frame.left() + frame.right() + 2 * margin(),
            metrics.height() * lines_ + frame.top() + frame.bottom() + 2 * margin()};
}

QSize PathPanel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return {fontMetrics().averageCharWidth() * 4, hint.height()};
}

bool PathPanel::event(QEvent* event) {
    // A tool tip set by the caller takes precedence and is left to QLabel.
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
    // Must stay as wide as room in shownText(), or fitted text would be cut.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment vertical = lines_ > 1 ? Qt::AlignTop : Qt::AlignVCenter;
    style()->drawItemText(&painter, area, Qt::AlignLeft | vertical, palette(), isEnabled(), shownText(),
                          foregroundRole());
}
