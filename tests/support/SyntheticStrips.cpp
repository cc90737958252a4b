/*
 * Builds the synthetic test strips: grids of solid cells and a column of discs on black, each cell
 * coloured by its column and row.
 */
#include "SyntheticStrips.h"

#include <QPainter>

namespace SyntheticStrips {

QColor cellColour(int column, int row)
{
    // Red steps 0x28 per column and green 16 per row from 0x10, while blue rises once per 16 rows
    // from 0x40: cell (2, 5) is 0x70, 0x60, 0x40.
    return QColor(0x20 + 0x28 * (column % 6), (row * 16 + 0x10) & 0xFF, 0x40 + ((row >> 4) & 0xFF) % 0xC0);
}

QPixmap solidStrip(int columns, int rows, const QSize& cell)
{
    QPixmap strip(columns * cell.width(), rows * cell.height());
    QPainter painter(&strip);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row)
            painter.fillRect(QRect(QPoint(column * cell.width(), row * cell.height()), cell), cellColour(column, row));
    }
    return strip;
}

QPixmap discStrip(int rows, const QSize& cell)
{
    QPixmap strip(cell.width(), rows * cell.height());
    strip.fill(Qt::black);
    QPainter painter(&strip);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < rows; ++row) {
        painter.setBrush(cellColour(0, row));
        // Inset by one pixel so the corners stay black.
        painter.drawEllipse(QRect(1, row * cell.height() + 1, cell.width() - 2, cell.height() - 2));
    }
    return strip;
}

} // namespace SyntheticStrips
