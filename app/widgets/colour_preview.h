#pragma once
// ColourPreview: shows one colour in a framed box; an invalid colour means "no colour"
// and is drawn as an empty cell.
#include <QColor>
#include <QWidget>

class ColourPreview : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour)

public:
    explicit ColourPreview(QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

    QSize sizeHint() const override { return {80, 80}; }
    QSize minimumSizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};
