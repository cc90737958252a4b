/*
 * Paints a tab button's three looks into a strip image, one per cell from the top: the current
 * tab, another tab and a pressed one. drawTabStrip walks the three cells in that order and hands
 * each to drawTabCell, which picks the face, bevel, caption and bar colours for the state, fills
 * the face inside a one-pixel border, bevels that border and centres the caption in the regular
 * pixel font. The pressed look swaps the bevel's light and dark sides and moves the caption one
 * pixel right and down.
 */
#include "ArtworkPainters.h"
#include "ArtworkStyle.h"
#include "PixelFont.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

enum class TabState
{
    Current,
    Other,
    Pressed
};

constexpr int kCaptionY = 5; // capitals on rows 5-11, descenders down to 13, clear of the bar on 15
constexpr int kBarInset = 3; // the lit bar under the current tab's caption

void drawTabCell(QPainter& p, const QRect& cell, TabState state, const QString& caption)
{
    QColor face, topLeft, bottomRight, text, bar;
    int shift = 0;
    switch (state) {
    case TabState::Current:
        face = QColor(48, 52, 58);
        topLeft = QColor(100, 106, 116);
        bottomRight = kFaceShadow;
        text = kText;
        bar = kText;
        break;
    case TabState::Other:
        face = QColor(28, 30, 34);
        topLeft = QColor(60, 64, 71);
        bottomRight = kFaceShadow;
        text = QColor(0, 140, 140);
        break;
    case TabState::Pressed:
        face = QColor(22, 23, 26);
        topLeft = kFaceShadow;
        bottomRight = QColor(60, 64, 71);
        text = kFocus;
        bar = QColor(0, 90, 90);
        shift = 1;
        break;
    }
    p.fillRect(cell.adjusted(1, 1, -1, -1), face);
    bevel(p, cell, topLeft, bottomRight);

    // Only Current and Pressed set a bar colour; Other leaves bar a default QColor, which is
    // invalid, so that state gets no bar.
    if (bar.isValid())
        p.fillRect(cell.left() + kBarInset, cell.bottom() - 1, cell.width() - 2 * kBarInset, 1, bar);

    const PixelFont& font = PixelFont::regular();
    const int x = cell.left() + (cell.width() - font.textWidth(caption)) / 2 + shift;
    font.draw(p, x, cell.top() + kCaptionY + shift, caption, text);
}

} // namespace

void drawTabStrip(QImage& strip, const QString& caption)
{
    QPainter p(&strip);
    const TabState states[] = {TabState::Current, TabState::Other, TabState::Pressed};
    for (int row = 0; row < 3; ++row)
        drawTabCell(p, cellRect(strip, 3, row), states[row], caption);
}

} // namespace NS_Artwork::Painters
