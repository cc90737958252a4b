#include "ArtworkStyle.h"

#include <QPainter>

namespace NS_Artwork::Style {

QRect cellRect(const QImage& strip, int rows, int row)
{
    const int h = strip.height() / rows;
    return QRect(0, row * h, strip.width(), h);
}

void bevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(r.left() + 1, r.top(), r.width() - 2, 1, topLeft);
    painter.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, topLeft);
    painter.fillRect(r.left() + 1, r.bottom(), r.width() - 2, 1, bottomRight);
    painter.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, bottomRight);
}

QColor dimmed(const QColor& c, double factor)
{
    return QColor(int(c.red() * factor + 0.5), int(c.green() * factor + 0.5), int(c.blue() * factor + 0.5));
}

} // namespace NS_Artwork::Style
