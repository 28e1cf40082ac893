#pragma once
// PageContents: the widget inside a page's scroll area. It answers no height for a width,
// so the scroll area sizes it by its minimum size and the room it has, not by the
// preferred heights a word-wrapped caption inside would make its layout add up; the page
// scrolls only when its controls cannot shrink further.
//
// PageScroller: a scroll area that scrolls its page up and down only: it asks for the
// minimum width of what it holds (and of its vertical scroll bar), so the layout around it
// gives the page its width, and asks again whenever the page's layout changes.
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

class PageScroller : public QScrollArea {
    Q_OBJECT

  public:
    explicit PageScroller(QWidget* parent = nullptr) : QScrollArea(parent) {}

    QSize minimumSizeHint() const override {
        QSize hint = QScrollArea::minimumSizeHint();
        if (const QWidget* page = widget()) {
            const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                ? 0
                                : verticalScrollBar()->sizeHint().width();
            hint.setWidth(std::max(hint.width(), page->minimumSizeHint().width() + 2 * frameWidth() + bar));
        }
        return hint;
    }
};

class PageContents : public QWidget {
    Q_OBJECT

  public:
    explicit PageContents(QWidget* parent = nullptr) : QWidget(parent) {}

    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

  protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            // Laid out anew or shown (a page that changed while hidden): a scroll area that
            // takes its width from this page measures it again, and so
            // does every control around it (a tab control does not pass on its page's new
            // minimum by itself).
            for (QWidget* w = parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
                w->updateGeometry();
            }
        }
        return handled;
    }
};
