#pragma once
// MapCanvas: the island map's paint box. It holds no picture of its own: each paint
// event asks its painter for just the rectangles that need painting, so a map of any
// size costs only what is visible. It reports mouse releases, and a turn of the wheel
// with Control held as a zoom request instead of scrolling.
#include <QWidget>

#include <functional>

class MapCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // Paints the part rect of the canvas; called once per rectangle of a paint event.
    using Painter = std::function<void(QPainter& painter, const QRect& rect)>;
    void setPainter(Painter painter) { painter_ = std::move(painter); }

  signals:
    void mouseReleased(const QPoint& position, Qt::MouseButton button);
    // Whole wheel notches, positive away from the user.
    void zoomRequested(int steps);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    Painter painter_;
    int wheelRest_ = 0; // part of a notch from high-resolution wheels
};
