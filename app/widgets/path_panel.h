#pragma once
// PathPanel: a value panel (a QLabel) for a path. text() is the whole path, as the
// handlers read it; the panel shows it on one line, elided in the middle to its width,
// and the whole path as its tool tip. Its size does not depend on the text, so a path
// of any length (a settings file may hold anything) costs no text measuring.
#include <QLabel>

class PathPanel : public QLabel {
    Q_OBJECT

public:
    explicit PathPanel(QWidget* parent = nullptr);

    // The text as the panel draws it for its current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
