/*
 * Provides the page machinery that all widget pages share. grab turns a built panel into an RGB32
 * image, and it shows and activates the panel first only when a widget must take the focus.
 * compose places the grabbed cells in titled rows and paints one page. It first computes every
 * position and the final width and height, then paints into an image of exactly that size.
 */
#include "GalleryPage.h"
#include "GalleryStyle.h"

#include <PixelFont.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace GalleryPage {

using namespace GalleryStyle;

QImage grab(QWidget& panel, QWidget* focused)
{
    if (focused)
        focusOnActivePanel(panel, focused);
    // Converting to RGB32 gives every cell the same opaque format as the page it is drawn into.
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage compose(const QString& title, const QString& subtitle, const QVector<Row>& rows)
{
    const PixelFont& font = PixelFont::regular();
    const int lineHeight = font.height() * kTextScale;

    // Lay out first, then paint.
    struct Placed {
        QImage image;
        QString caption;
        QPoint at;
    };
    QVector<Placed> placed;
    QVector<QPair<QString, int>> titles;
    int y = kMargin + 2 * lineHeight + 4 + kGap;
    int width = 2 * kMargin + std::max(font.textWidth(title), font.textWidth(subtitle)) * kTextScale;
    for (const Row& row : rows) {
        titles.append({row.title, y});
        width = std::max(width, 2 * kMargin + font.textWidth(row.title) * kTextScale);
        y += lineHeight + 8;
        int x = kMargin;
        int tallest = 0;
        for (const Cell& cell : row.cells) {
            const QImage image
                = cell.image.scaled(cell.image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            placed.append({image, cell.caption, QPoint(x, y)});
            // Each cell takes the wider of its enlarged image and its scaled caption, plus kGap.
            // For example, a 20-pixel grab becomes 60 wide, a caption 40 font pixels wide needs
            // 80, so the next cell starts 96 pixels further on.
            x += std::max(image.width(), font.textWidth(cell.caption) * kTextScale) + kGap;
            tallest = std::max(tallest, image.height());
        }
        width = std::max(width, x - kGap + kMargin);
        y += tallest + 6 + lineHeight + kGap;
    }

    // The kGap left after the last row is replaced by the bottom margin.
    QImage page(width, y - kGap + kMargin, QImage::Format_RGB32);
    page.fill(kSheet);
    QPainter p(&page);
    font.draw(p, kMargin, kMargin, title, kTitle, kTextScale);
    font.draw(p, kMargin, kMargin + lineHeight + 4, subtitle, kCaption, kTextScale);
    for (const auto& t : titles)
        font.draw(p, kMargin, t.second, t.first, kTitle, kTextScale);
    for (const Placed& item : placed) {
        p.drawImage(item.at, item.image);
        font.draw(p, item.at.x(), item.at.y() + item.image.height() + 6, item.caption, kCaption, kTextScale);
    }
    return page;
}

} // namespace GalleryPage
