#pragma once
// PageContents: the widget inside a page's scroll area. It answers no height for a width,
// so the scroll area sizes it by its minimum size and the room it has, not by the
// preferred heights a word-wrapped caption inside would make its layout add up; the page
// scrolls only when its controls cannot shrink further.
#include <QWidget>

class PageContents : public QWidget {
    Q_OBJECT

  public:
    explicit PageContents(QWidget* parent = nullptr) : QWidget(parent) {}

    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
};
