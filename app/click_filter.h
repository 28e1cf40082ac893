#pragma once
// An event filter that calls `clicked` when the left button is released over the widget it
// watches: panels and memos that the window treats as buttons. The event goes on as usual.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>

#include <functional>
#include <utility>

class ClickFilter : public QObject {
  public:
    ClickFilter(QObject* parent, std::function<void()> clicked)
        : QObject(parent), clicked_(std::move(clicked)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clicked_();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> clicked_;
};
