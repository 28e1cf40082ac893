#pragma once
// The window's string grids are QTableWidgets whose horizontal header is the grid's
// row 0. These helpers let handlers speak in grid rows: row r >= 1 is table row r - 1.
#include <QList>
#include <QString>

class QTableWidget;
class QWidget;

namespace StringGrid {

int RowCount(const QTableWidget* grid); // header row included
// Header row included, at least 1. A sorted grid goes back to the order it was filled
// in first, so rows written by position after this are written in that order.
void SetRowCount(QTableWidget* grid, int rows);
// The grid rows (from 1) in the order the program filled them, whatever the sort and
// the filter: what exports, saves and whole-table copies walk.
QList<int> DescribedRows(const QTableWidget* grid);
// The grid row (from 1) that was filled as row `described` (from 1), or -1.
int RowOfDescribed(const QTableWidget* grid, int described);
// The place (from 1) in the filled order of grid row `row` (from 1), or -1.
int DescribedOfRow(const QTableWidget* grid, int row);
// Puts `added` into the layout that holds `anchor`, just before it or just after it.
void InsertBeside(QWidget* anchor, QWidget* added, bool after);
QString Cell(const QTableWidget* grid, int row, int column);
void SetCell(QTableWidget* grid, int row, int column, const QString& text);
// Widens each column to its header and its cells (the first few hundred rows), never
// below the width it has; a column that then runs past the grid's right edge is cut
// back there, and its cells that no longer fit show their whole text as a tool tip.
void FitColumns(QTableWidget* grid);
// The grid row under a position in the grid's viewport, 0 for the header, -1 for none.
int RowAt(const QTableWidget* grid, int viewportY);

} // namespace StringGrid
