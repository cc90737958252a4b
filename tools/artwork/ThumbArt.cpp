/*
 * Paints a fader thumb over the whole image: a bevelled cap with four grip grooves above the
 * middle and four below, a dark three-row band across the middle and the given colour on the
 * band's centre row.
 */
#include "ArtworkPainters.h"
#include "ArtworkStyle.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

void drawFaderThumb(QImage& image, const QColor& centreLine)
{
    QPainter p(&image);
    const QRect cap = image.rect();
    const int mid = cap.top() + cap.height() / 2;
    p.fillRect(cap.adjusted(1, 1, -1, -1), QColor(62, 66, 73));
    bevel(p, cap, QColor(128, 134, 142), QColor(20, 21, 24));

    // Grip grooves above and below the centre line, each a dark line over a light one.
    const int inset = 3;
    for (int step = 1; step <= 4; ++step) {
        // On a cap 33 rows high, mid is 16, so step 1 puts grooves at rows 12 and 19; each groove
        // fills its row and the row below.
        for (int y : {mid - 1 - 3 * step, mid + 3 * step}) {
            p.fillRect(cap.left() + inset, y, cap.width() - 2 * inset, 1, QColor(32, 34, 38));
            p.fillRect(cap.left() + inset, y + 1, cap.width() - 2 * inset, 1, QColor(92, 97, 105));
        }
    }
    p.fillRect(cap.left() + 1, mid - 1, cap.width() - 2, 3, QColor(24, 25, 28));
    p.fillRect(cap.left() + 1, mid, cap.width() - 2, 1, centreLine);
}

} // namespace NS_Artwork::Painters
