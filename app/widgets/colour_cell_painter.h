#pragma once
// Shared drawing of one colour cell, used by the swatch grid and the preview so that
// "no colour" looks the same in both.
#include <QColor>
#include <QRect>

class QPainter;

namespace ColourCell {

// Fills the rectangle with the colour; an invalid colour is drawn as an empty cell
// (a light background, crossed by a thin diagonal when the cell is large enough).
void Paint(QPainter& painter, const QRect& rect, const QColor& colour);

} // namespace ColourCell
