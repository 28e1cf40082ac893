#pragma once
// The window's string grids are QTableWidgets whose horizontal header is the grid's
// row 0. These helpers let handlers speak in grid rows: row r >= 1 is table row r - 1.
#include <QString>

class QTableWidget;

namespace StringGrid {

int RowCount(const QTableWidget* grid);         // header row included
void SetRowCount(QTableWidget* grid, int rows); // header row included, at least 1
QString Cell(const QTableWidget* grid, int row, int column);
void SetCell(QTableWidget* grid, int row, int column, const QString& text);
// Widens each column to its header and its cells (the first few hundred rows), never
// below the width it has; a column that then runs past the grid's right edge is cut
// back there, and its cells that no longer fit show their whole text as a tool tip.
void FitColumns(QTableWidget* grid);
// The grid row under a position in the grid's viewport, 0 for the header, -1 for none.
int RowAt(const QTableWidget* grid, int viewportY);

} // namespace StringGrid
