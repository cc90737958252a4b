#include "ArtworkPainters.h"
#include "ArtworkStyle.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

const QColor kPanCentreTick(0, 150, 150);
const QColor kRimOutline(30, 32, 37);
const QColor kRim(66, 70, 78);
const QColor kCapEdge(58, 62, 69);
const QColor kCapHighlight(150, 155, 162);
const QColor kPointer(240, 246, 246);

struct KnobGeometry
{
    double centre;
    double trackOuter, trackInner;
    double rimOuter, capRadius;
    double pointerFrom, pointerTo, pointerWidth;

    explicit KnobGeometry(int size)
    {
        centre = size / 2.0;
        trackOuter = centre - 0.5;
        trackInner = trackOuter - (size >= 36 ? 3.0 : 2.5);
        rimOuter = trackInner;
        capRadius = rimOuter - (size >= 36 ? 2.0 : 1.5);
        pointerFrom = capRadius * 0.3;
        pointerTo = capRadius * 0.95;
        pointerWidth = size >= 36 ? 2.0 : 1.6;
    }
};

QImage knobCell(int size, double angle, KnobKind kind)
{
    const KnobGeometry k(size);
    QImage big = supersampled(QSize(size, size), kGround);
    QPainter p(&big);
    preparePainter(p);
    const QPointF c(k.centre, k.centre);

    // Track and value arc. The ground shows only outside the knob and in the gap of the sweep
    // below it, all of it joined to the cell's edges, so a heuristic mask cuts exactly that away.
    p.setBrush(kTrack);
    p.drawPolygon(ringSector(c, k.trackOuter, k.trackInner, kSweepStart, kSweepEnd));
    if (kind == KnobKind::Pan) {
        p.setBrush(kPanCentreTick);
        p.drawPolygon(ringSector(c, k.trackOuter, k.trackInner, -2.0, 2.0));
    }
    const double from = kind == KnobKind::Pan ? std::min(0.0, angle) : kSweepStart;
    const double to = kind == KnobKind::Pan ? std::max(0.0, angle) : angle;
    if (to > from) {
        p.setBrush(kText);
        p.drawPolygon(ringSector(c, k.trackOuter, k.trackInner, from, to));
    }

    // Rim, then a cap shaded by discs that shrink towards a highlight at the upper left.
    disc(p, c, k.rimOuter, kRimOutline);
    disc(p, c, k.rimOuter - 0.75, kRim);
    constexpr int shades = 14;
    for (int i = 0; i <= shades; ++i) {
        const double t = double(i) / shades;
        const double radius = k.capRadius * (1.0 - 0.8 * t);
        const QPointF offset(-0.35 * k.capRadius * t, -0.35 * k.capRadius * t);
        disc(p, c + offset, radius, mix(kCapEdge, kCapHighlight, t));
    }

    // Pointer: a bar from near the centre out to the cap's edge.
    const QPointF inner = polar(c, k.pointerFrom, angle);
    const QPointF outer = polar(c, k.pointerTo, angle);
    const double a = angle * M_PI / 180.0;
    const QPointF half(std::cos(a) * k.pointerWidth / 2, std::sin(a) * k.pointerWidth / 2);
    p.setBrush(kPointer);
    p.drawPolygon(QPolygonF({inner - half, outer - half, outer + half, inner + half}));
    p.end();
    return downsample(big);
}

} // namespace

void drawKnobStrip(QImage& strip, int rows, KnobKind kind)
{
    const int size = strip.width();
    QPainter p(&strip);
    for (int row = 0; row < rows; ++row) {
        const double angle = kSweepStart + (kSweepEnd - kSweepStart) * row / (rows - 1);
        p.drawImage(cellRect(strip, rows, row).topLeft(), knobCell(size, angle, kind));
    }
}

} // namespace NS_Artwork::Painters
