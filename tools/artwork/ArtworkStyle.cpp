/*
 * Supplies the drawing helpers the artwork painters share: strip cell geometry, bevels and
 * recessed slots drawn from one-pixel fills, colour scaling and blending, and polar geometry for
 * dials. Smooth shapes use supersampling. supersampled makes a canvas kSamples times larger,
 * preparePainter scales the painter so drawing code can use final-size coordinates, and downsample
 * averages each kSamples x kSamples block back into one pixel. These three calls must be used in
 * that order for shapes to come out at their table size.
 */
#include "ArtworkStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace NS_Artwork::Style {

// Integer division gives each row's height: a 51-pixel tab strip with 3 rows has 17-pixel cells,
// and row 2 starts at y 34.
QRect cellRect(const QImage& strip, int rows, int row)
{
    const int h = strip.height() / rows;
    return QRect(0, row * h, strip.width(), h);
}

// Each edge skips the corner pixels, so the four corners of r stay unpainted.
void bevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(r.left() + 1, r.top(), r.width() - 2, 1, topLeft);
    painter.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, topLeft);
    painter.fillRect(r.left() + 1, r.bottom(), r.width() - 2, 1, bottomRight);
    painter.fillRect(r.right(), r.top() + 1, 1, r.height() - 2, bottomRight);
}

void sectionFrame(QPainter& painter, const QRect& r, const QColor& fill)
{
    painter.fillRect(r.adjusted(1, 1, -1, -1), fill);
    bevel(painter, r, kEtchDark, kEtchLight);
}

// The shadow line above and the light line below lie just outside r; the sides are optional so
// that neighbouring slots can join.
void recessedSlot(QPainter& painter, const QRect& r, bool openLeft, bool openRight)
{
    painter.fillRect(r, kGround);
    painter.fillRect(r.left(), r.top() - 1, r.width(), 1, kSlotShadow);
    painter.fillRect(r.left(), r.bottom() + 1, r.width(), 1, kSlotLight);
    if (!openLeft)
        painter.fillRect(r.left() - 1, r.top() - 1, 1, r.height() + 1, kSlotShadow);
    if (!openRight)
        painter.fillRect(r.right() + 1, r.top(), 1, r.height() + 1, kSlotLight);
}

QColor dimmed(const QColor& c, double factor)
{
    // Each channel is rounded to the nearest integer, and the result is opaque: 200 at factor 0.5
    // gives 100.
    return QColor(int(c.red() * factor + 0.5), int(c.green() * factor + 0.5), int(c.blue() * factor + 0.5));
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // t of 0 gives a and t of 1 gives b; from 0 to 255 at t 0.5, 127.5 + 0.5 rounds to 128. The
    // result is opaque.
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5), int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

QImage supersampled(const QSize& size, const QColor& ground)
{
    // Any ground that is not fully opaque selects a format with alpha.
    const bool alpha = ground.alpha() != 255;
    QImage big(size * kSamples, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    big.fill(ground);
    return big;
}

void preparePainter(QPainter& painter)
{
    // Antialiasing is off because the averaging in downsample does the smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(kSamples, kSamples);
    painter.setPen(Qt::NoPen);
}

QImage downsample(const QImage& big)
{
    // Premultiplied channels average correctly where coverage is partial; an opaque picture is
    // the same either way.
    const bool alpha = big.hasAlphaChannel();
    const QImage src = alpha ? big.convertToFormat(QImage::Format_ARGB32_Premultiplied) : big;
    const QSize size = big.size() / kSamples;
    QImage out(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    constexpr int n = kSamples * kSamples;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y * kSamples + sy)) + x * kSamples;
                for (int sx = 0; sx < kSamples; ++sx) {
                    r += qRed(line[sx]);
                    g += qGreen(line[sx]);
                    b += qBlue(line[sx]);
                    a += qAlpha(line[sx]);
                }
            }
            // Adding n / 2 rounds to the nearest value: four samples summing to 6 give (6 + 2) / 4
            // = 2, not 1.
            dst[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, alpha ? (a + n / 2) / n : 255);
        }
    }
    // Converts back to straight (non-premultiplied) alpha for the callers.
    return alpha ? out.convertToFormat(QImage::Format_ARGB32) : out;
}

QPointF polar(const QPointF& centre, double radius, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    // 0 degrees points straight up and angles grow clockwise, because y grows downward; 90 degrees
    // lands to the right of the centre.
    return QPointF(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a));
}

QPolygonF ringSector(const QPointF& centre, double outer, double inner, double from, double to)
{
    QPolygonF polygon;
    // About one step per degree, with a minimum of two: a 270-degree sweep gets 270 steps. The
    // outer edge runs forward and the inner edge back, which closes the band.
    const int steps = std::max(2, int(std::ceil((to - from) / 1.0)));
    for (int i = 0; i <= steps; ++i)
        polygon << polar(centre, outer, from + (to - from) * i / steps);
    for (int i = steps; i >= 0; --i)
        polygon << polar(centre, inner, from + (to - from) * i / steps);
    return polygon;
}

void disc(QPainter& painter, const QPointF& centre, double radius, const QColor& colour)
{
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace NS_Artwork::Style
