#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// Image strips made for tests: every cell one solid colour of its own, so that one pixel of a
// rendered widget tells which cell it drew.
namespace SyntheticStrips {

// The colour of cell (column, row); distinct for up to 6 columns and 4096 rows, never black.
QColor cellColour(int column, int row);
// `columns` by `rows` cells of `cell` size, each filled with its cellColour().
QPixmap solidStrip(int columns, int rows, const QSize& cell);
// One column of `rows` cells, each a disc of its cellColour() on black, so that the heuristic mask
// of a cell (the corner colour taken as background) is the disc.
QPixmap discStrip(int rows, const QSize& cell);

} // namespace SyntheticStrips
