#pragma once
// PicturePanel: a QLabel that shows its pixmap scaled down to the room it has, placed by
// the label's alignment, keeping the picture's proportions. pixmap() stays the picture as it was set, pixel
// for pixel. Its size hint is the preferred size (the picture at its natural size); it
// shrinks to a quarter of that, never below 32 px, and the picture is never drawn larger
// than the preferred size. A panel without a pixmap draws a grey square in its place.
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>

class PicturePanel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QSize preferredSize READ preferredSize WRITE setPreferredSize)

  public:
    explicit PicturePanel(QWidget* parent = nullptr);

    QSize preferredSize() const { return preferred_; }
    // Sizes below 1 x 1 are taken as 1 x 1.
    void setPreferredSize(QSize size);

    // Where the picture is drawn, in widget coordinates: the largest area of the picture's
    // (or, without one, the preferred size's) proportions that fits the panel.
    QRect pictureRect() const;
    // A position on the panel as a pixel of the picture at its preferred size (what the
    // panel showed before it could shrink); positions outside map to outside.
    QPoint preferredPoint(QPoint position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize preferred_{128, 128};
};
