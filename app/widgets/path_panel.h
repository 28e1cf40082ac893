#pragma once
// PathPanel: a value panel (a QLabel) for a path. text() is the whole path, as the
// handlers read it; the panel shows it on one line, elided in the middle to its width,
// and the whole path as its tool tip. Its size does not depend on the text, so a path
// of any length (a settings file may hold anything) costs no text measuring.
// With two lines (setLines(2)) a path too long for one line is broken after a folder
// separator and goes on in the second line; only what does not fit in two is elided.
#include <QLabel>

class PathPanel : public QLabel {
    Q_OBJECT

public:
    explicit PathPanel(QWidget* parent = nullptr);

    // The text as the panel draws it for its current width (its lines joined by '\n').
    QString shownText() const;
    // How many lines the panel has room for: 1 (the default) or 2.
    int lines() const { return lines_; }
    void setLines(int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int lines_ = 1;
};
