#include "Artwork.h"
#include "PixelFont.h"

#include <QPainter>

#include <algorithm>

namespace NS_Artwork {

namespace {

// Cells are shown at four times their size, enough to judge single pixels, and glyphs of toolbar
// size at eight; window backgrounds, too large for that, at the largest whole factor that keeps
// them within about a screen. Long strips wrap so that a sheet stays about a screen wide.
constexpr int kMaxScale = 4;
constexpr int kGlyphScale = 8;
constexpr int kGlyphSize = 16;
constexpr int kMaxShownWidth = 1700;
constexpr int kMaxShownHeight = 1100;
constexpr int kMargin = 16;
constexpr int kGap = 16;
constexpr int kLineWidth = 1000;
constexpr int kTextScale = 2;

const QColor kSheet(46, 48, 53);
const QColor kCellFrame(110, 115, 124);
const QColor kTitle(0, 255, 255);
const QColor kCaption(200, 204, 210);
// Transparent pixels show a checkerboard of these, in squares of this many image pixels.
const QRgb kCheckLight = qRgb(92, 96, 104);
const QRgb kCheckDark = qRgb(60, 63, 70);
constexpr int kCheck = 4;

int scaleFor(const QSize& cell)
{
    if (cell.width() <= kGlyphSize && cell.height() <= kGlyphSize)
        return kGlyphScale;
    return std::clamp(std::min(kMaxShownWidth / cell.width(), kMaxShownHeight / cell.height()), 1, kMaxScale);
}

// The pixel over the checkerboard at image position (x, y), blended in integers so that every
// machine shows the same.
QRgb overCheckerboard(QRgb pixel, int x, int y)
{
    const int a = qAlpha(pixel);
    if (a == 255)
        return pixel | 0xff000000u;
    const QRgb ground = ((x / kCheck) + (y / kCheck)) % 2 == 0 ? kCheckLight : kCheckDark;
    auto blend = [a](int front, int back) { return (front * a + back * (255 - a) + 127) / 255; };
    return qRgb(blend(qRed(pixel), qRed(ground)), blend(qGreen(pixel), qGreen(ground)),
                blend(qBlue(pixel), qBlue(ground)));
}

// Nearest-neighbour enlargement of one cell, pixel for pixel.
QImage enlarged(const QImage& strip, const QRect& cell, int scale)
{
    QImage out(cell.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const int row = y / scale;
        const QRgb* src = reinterpret_cast<const QRgb*>(strip.constScanLine(cell.top() + row)) + cell.left();
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            dst[x] = overCheckerboard(src[x / scale], x / scale, row);
    }
    return out;
}

} // namespace

QImage contactSheet(const QString& name)
{
    const ArtworkInfo* info = findArtwork(name);
    if (!info)
        return QImage();
    const QImage strip = renderArtwork(name).convertToFormat(QImage::Format_ARGB32);
    const PixelFont& font = PixelFont::regular();

    const QSize cell = info->cellSize();
    const int scale = scaleFor(cell);
    const QSize shown = cell * scale;
    const int perLine = std::clamp((kLineWidth - 2 * kMargin + kGap) / (shown.width() + 2 + kGap), 1, info->rows);
    const int lines = (info->rows + perLine - 1) / perLine;
    const int lineHeight = font.height() * kTextScale;
    const int labelHeight = font.ascent() * kTextScale + 8;

    const QString title = info->name;
    const QString subtitle = QStringLiteral("%1 x %2: %3 %4 of %5 x %6, %7")
                                 .arg(info->size.width())
                                 .arg(info->size.height())
                                 .arg(info->rows)
                                 .arg(info->rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                                 .arg(cell.width())
                                 .arg(cell.height())
                                 .arg(info->alpha ? QStringLiteral("alpha") : QStringLiteral("no alpha"));
    const int cellsTop = kMargin + 2 * lineHeight + kGap;
    const int width = std::max({2 * kMargin + perLine * (shown.width() + 2) + (perLine - 1) * kGap,
                                2 * kMargin + font.textWidth(title) * kTextScale,
                                2 * kMargin + font.textWidth(subtitle) * kTextScale});
    const int height = cellsTop + lines * (shown.height() + 2 + labelHeight) + (lines - 1) * kGap + kMargin;

    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(kSheet);
    QPainter p(&sheet);
    font.draw(p, kMargin, kMargin, title, kTitle, kTextScale);
    font.draw(p, kMargin, kMargin + lineHeight + 4, subtitle, kCaption, kTextScale);

    for (int row = 0; row < info->rows; ++row) {
        const int x = kMargin + (row % perLine) * (shown.width() + 2 + kGap);
        const int y = cellsTop + (row / perLine) * (shown.height() + 2 + labelHeight + kGap);
        // A frame just outside the cell shows where its edge is, even where the cell is black.
        p.fillRect(x, y, shown.width() + 2, shown.height() + 2, kCellFrame);
        p.drawImage(x + 1, y + 1, enlarged(strip, QRect(QPoint(0, row * cell.height()), cell), scale));
        const QString label = QString::number(row);
        font.draw(p, x + 1 + (shown.width() - font.textWidth(label) * kTextScale) / 2, y + shown.height() + 2 + 6, label,
                  kCaption, kTextScale);
    }
    return sheet;
}

} // namespace NS_Artwork
