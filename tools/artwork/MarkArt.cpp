#include "ArtworkPainters.h"
#include "ArtworkStyle.h"
#include "PixelFont.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

const QColor kVeeLit(200, 255, 255);
const QColor kLedUnlit(60, 26, 10);

// The mark: a dial's ring open at the bottom, a V inside it and an LED in the ring's gap. size is
// the diameter of the ring's outside, in output pixels; line widths keep at least one and a half
// pixels, so the mark still reads small, as on the About box's badges.
void markShape(QPainter& p, const QPointF& c, double size, bool lit)
{
    const double outer = size / 2.0;
    const double width = std::max(1.6, size * 0.1);
    p.setBrush(lit ? kText : kTrack);
    p.drawPolygon(ringSector(c, outer, outer - width, kSweepStart, kSweepEnd));

    const double half = size * 0.2;
    const double stroke = std::max(1.5, size * 0.09);
    const double top = c.y() - size * 0.17;
    const double bottom = c.y() + size * 0.2;
    p.setBrush(lit ? kVeeLit : kTextDisabled);
    p.drawPolygon(QPolygonF({QPointF(c.x() - half - stroke / 2, top), QPointF(c.x() - half + stroke / 2, top),
                             QPointF(c.x(), bottom - stroke * 1.2), QPointF(c.x() + half - stroke / 2, top),
                             QPointF(c.x() + half + stroke / 2, top), QPointF(c.x() + stroke * 0.5, bottom),
                             QPointF(c.x() - stroke * 0.5, bottom)}));

    disc(p, polar(c, outer - width / 2, 180.0), width * 0.7, lit ? kPartNumber : kLedUnlit);
}

// A rounded plate over the whole image, inset pixels in from its edges.
QPainterPath plateOutline(const QSizeF& size, double inset)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), 6.0 - inset,
                        6.0 - inset);
    return path;
}

void caption(QImage& image, int y, const QString& text)
{
    QPainter p(&image);
    const PixelFont& font = PixelFont::regular();
    font.draw(p, (image.width() - font.textWidth(text)) / 2, y, text, kText);
}

} // namespace

void drawMark(QImage& image, bool lit)
{
    const QSize size = image.size();
    QImage big = supersampled(size, kGround);
    {
        QPainter p(&big);
        preparePainter(p);
        // The panel square, its corners rounded off into the ground.
        const double corner = size.width() * 0.18;
        p.setBrush(kFaceLight);
        p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), corner, corner);
        p.setBrush(kFace);
        const double rim = std::max(1.0, size.width() / 32.0);
        p.drawRoundedRect(QRectF(rim, rim, size.width() - 2 * rim, size.height() - 2 * rim), corner - rim,
                          corner - rim);
        markShape(p, QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.78, lit);
    }
    QPainter(&image).drawImage(0, 0, downsample(big));
}

void drawBadge(QImage& image, BadgeKind kind)
{
    const QSize size = image.size();
    QImage big = supersampled(size, QColor(0, 0, 0, 0));
    {
        QPainter p(&big);
        preparePainter(p);
        const bool filled = kind != BadgeKind::PlugInOutline;
        p.setBrush(filled ? kFaceLight : kText);
        p.drawPath(plateOutline(size, 0.5));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setBrush(filled ? kFace : QColor(0, 0, 0, 0));
        p.drawPath(plateOutline(size, filled ? 1.5 : 2.0));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);

        const QPointF c(size.width() / 2.0, 15.0);
        if (kind == BadgeKind::Recall) {
            // An arrow circling back, anticlockwise, to where it started.
            const double outer = 9.0, inner = 6.5, start = -40.0;
            p.setBrush(kText);
            p.drawPolygon(ringSector(c, outer, inner, start, start + 290.0));
            p.drawPolygon(QPolygonF({polar(c, outer + 2.5, start), polar(c, inner - 2.5, start),
                                     polar(c, (outer + inner) / 2, start - 40.0)}));
        } else {
            markShape(p, c, 20.0, true);
        }
    }
    image = downsample(big);
    caption(image, size.height() - 11,
            kind == BadgeKind::Recall ? QStringLiteral("RECALL") : QStringLiteral("PLUG-IN"));
}

} // namespace NS_Artwork::Painters
