#pragma once
// MapCanvas: the island map's paint box. It holds no picture of its own: each paint
// event asks its painter for just the rectangles that need painting, so a map of any
// size costs only what is visible.
//
// It behaves as a map viewer inside its scroll area: a turn of the wheel with Control
// held is a zoom request at the mouse instead of scrolling; dragging with the middle
// button, or with the left button while Space is held over the map, pans the scroll
// area. It reports mouse moves (for the cell under the mouse), the mouse leaving, and
// the releases that end a click (a release that ends a pan which moved the map is no
// click).
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractScrollArea;

class MapCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // Paints the part rect of the canvas; called once per rectangle of a paint event.
    using Painter = std::function<void(QPainter& painter, const QRect& rect)>;
    void setPainter(Painter painter) { painter_ = std::move(painter); }

    // Where the mouse last was over the canvas, in canvas pixels; none once it left.
    std::optional<QPoint> hoverPosition() const { return hover_; }
    bool panning() const { return panning_; }
    bool spaceHeld() const { return spaceHeld_; }

  signals:
    void mouseReleased(const QPoint& position, Qt::MouseButton button);
    void mouseMoved(const QPoint& position);
    void mouseLeft();
    // Whole wheel notches, positive away from the user, at anchor (canvas pixels).
    void zoomRequested(int steps, const QPoint& anchor);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Watches Space for the whole application: the key goes to whichever widget has the
    // focus, and the map must see it while the mouse is over it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractScrollArea* scrollArea() const;
    void updateCursor();

    Painter painter_;
    int wheelRest_ = 0; // part of a notch from high-resolution wheels
    std::optional<QPoint> hover_;
    bool spaceHeld_ = false;
    bool panning_ = false;
    bool panMoved_ = false;
    Qt::MouseButton panButton_ = Qt::NoButton;
    QPoint panLast_; // global position of the last pan step
};
